#ifndef AGENT_BASICAGENT_H
#define AGENT_BASICAGENT_H

#include <string>

#include "Agent/Body.h"
#include "Geometry/Vector.h"
#include "WorldModel/Formation.h"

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
    // Sends this cycle's effector message; false when the write failed.
    bool send();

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

    // Placement and area (field frame: own goal at x = -10.5).
    // Re-reads "formation.conf" from the working directory and arms the beam to this player's
    // formation place.
    void beamplace();
    // Recomputes the area from the ball's x and the player number, and resets Point to the home
    // point. Runs every cycle.
    void setLimit();
    // Moves Point with the ball inside the area widened to the player's touch line; true when
    // it moved.
    bool updateLimitPoint();
    // Whether the player or the ball lies strictly inside the area.
    bool isInLimit();
    bool isBallInLimit();

    // Synchronous mode: the server steps as soon as every agent has answered with "(syn)".
    static constexpr const char* kSyncEnvironmentVariable = "MORAVELKIN_SYNC";
    // Whether the environment asks for synchronous mode (set, not empty and not "0").
    static bool syncFromEnvironment();

    long cycles = 0;  // server messages handled: Update counts them
    std::string str;  // the last message received from the server; empty after a failed receive
    Formation formation;
    const char* formfile = "formation.conf";  // the formation file last read
    // Until setLimit first runs these hold 0.
    float LimitMinX = 0;
    float LimitMinY = 0;
    float LimitMaxX = 0;
    float LimitMaxY = 0;
    Vector<float, 2> Point;         // target point in the area: home point, moved with the ball
    Vector<float, 2> PrimeryPoint;  // the home point as read from the formation
};

#endif
