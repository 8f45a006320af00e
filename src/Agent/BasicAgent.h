#ifndef AGENT_BASICAGENT_H
#define AGENT_BASICAGENT_H

#include <string>

#include "Agent/Body.h"

// The body plus the agent's link to the server (scene, registration, one effector message per
// cycle) and the joint-group operations through which every motor skill moves joints.
//
// Joint-group arguments: `jointNo` counts from 1 within a limb (arm 1-4, leg 1-6, neck 1-2) and is
// not range-checked by the caller's contract; `jointSide` false = right limb, true = left limb;
// `value` is the target in degrees, `gain` the proportional gain in percent and `error` the dead
// band in degrees. Each returns true when every joint it commanded is inside its dead band.
class BasicAgent : public Body {
  public:
    BasicAgent(WorldModel* WorldM, Connection* connect);

    // Asks the server to create the robot. Returns the result of the connection's send.
    bool sendRSG();
    // Registers the player with its number and team name. Returns the result of the send.
    bool initial();
    // Hands the last received message to the world model, then the perceived angles to the body.
    void Update();
    // Sends this cycle's effector message.
    void send();

    bool set_Hand(int jointNo, bool jointSide, double value, double gain, double error);
    bool setAll_Hand(double value, bool jointSide, double gain, double error);
    bool setAll_Both_Hand(double value, double gain, double error);
    bool setBoth_Hand(int jointNo, double value, double gain, double error);
    bool set_Leg(int jointNo, bool jointSide, double value, double gain, double error);
    bool setAll_Leg(double value, bool jointSide, double gain, double error);
    bool setAll_Both_Leg(double value, double gain, double error);
    bool setBoth_Leg(int jointNo, double value, double gain, double error);
    bool set_Head(int jointNo, double value, double gain, double error);
    bool setAll_Head(double value, double gain, double error);

    std::string str;  // the last message received from the server; empty after a failed receive
};

#endif
