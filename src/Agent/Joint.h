#ifndef AGENT_JOINT_H
#define AGENT_JOINT_H

// One hinge joint of the robot: the angle perceived this cycle and the speed command to send.
// Angles are in degrees as the server reports them; speeds are in the server's effector units.
class Joint {
  public:
    Joint();

    // The speed command to send this cycle (not the perceived angle).
    double getAngle();

    // Proportional move towards the target angle `value` with `gain` in percent. The speed is
    // limited to exactly +-6. Returns true when the joint is within `error` degrees of the target
    // (it is then not driven this cycle).
    bool setAngle(double value, double gain, double error);

    // Start of a cycle: remember the command just sent, take the new perceived angle, and clear
    // the command so that a joint nobody drives this cycle is sent 0.
    void adjustAngle(double cAngle);

    double currentAngle;
    double last_Angle;
    double last_Angle2;
    double Angle;
    double finalAngle;
};

#endif
