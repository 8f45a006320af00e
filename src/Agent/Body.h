#ifndef AGENT_BODY_H
#define AGENT_BODY_H

#include <string>

#include "Agent/Joint.h"
#include "Geometry/Vector.h"

class WorldModel;
class Connection;

// The robot's 22 hinge joints and the effector message built from their speed commands. The root
// of the agent classes: the joint arrays, the player number and the beam request live here.
// In every limb array index 0 is the right limb and 1 the left one.
class Body {
  public:
    Body(WorldModel* WorldM, Connection* connect);
    virtual ~Body() = default;

    // Copies the angles the world model perceived this cycle into the joints and clears every
    // joint's command. Always true.
    bool setBody();

    // The effector message: the pending beam request, if any, then the 22 joint speeds. The text
    // is kept by the body and stays valid until the next call.
    const std::string& getCommand();

    int count;                // beam requests sent since the last beam placement
    std::string TeamName;     // sent in the registration message
    WorldModel* wm;           // not owned
    Connection* mConnection;  // not owned
    bool init;                // the registration message has been sent
    Joint hand[2][4];
    Joint head[2];
    Joint leg[2][6];
    int number;             // the player's uniform number
    bool beam;              // a beam request is pending
    bool syncMode = false;  // synchronous mode: every effector message ends with "(syn)"
    // Said to the teammates with the next effector message, then cleared; empty: nothing said.
    // The server passes on at most 20 characters.
    char sayText[24] = {};
    VecPosition Beam_Pos;  // where to beam: x, y and the rotation in degrees

  private:
    std::string commandText;  // the last effector message
};

#endif
