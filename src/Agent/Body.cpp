#include "Agent/Body.h"

#include <sstream>

#include "WorldModel/WorldModel.h"

namespace {
// The server drops a beam that arrives while the robot is still being created, so the request is
// repeated in this many effector messages after a placement.
const int kBeamRepeats = 21;

void writeJoints(std::ostringstream& out, const char* name, Joint* joints, int n) {
    for (int k = 0; k < n; ++k) out << "(" << name << k + 1 << " " << joints[k].getAngle() << ")";
}
}  // namespace

Body::Body(WorldModel* WorldM, Connection* connect)
    : count(0),
      TeamName("Moravelkin"),
      wm(WorldM),
      mConnection(connect),
      init(false),
      number(0),
      beam(false),
      Beam_Pos(0, 0, 0) {}

bool Body::setBody() {
    for (int k = 0; k < 4; ++k) hand[0][k].adjustAngle(wm->righthand[k]);
    for (int k = 0; k < 4; ++k) hand[1][k].adjustAngle(wm->lefthand[k]);
    for (int k = 0; k < 6; ++k) leg[0][k].adjustAngle(wm->rightleg[k]);
    for (int k = 0; k < 6; ++k) leg[1][k].adjustAngle(wm->leftleg[k]);
    for (int k = 0; k < 2; ++k) head[k].adjustAngle(wm->head[k]);
    return true;
}

std::string Body::getCommand() {
    std::ostringstream out;
    if (count >= kBeamRepeats)
        beam = false;
    else if (beam) {
        out << "(beam " << Beam_Pos.get(0) << " " << Beam_Pos.get(1) << " " << Beam_Pos.get(2)
            << ")";
        ++count;
    }
    writeJoints(out, "lae", hand[1], 4);
    writeJoints(out, "rae", hand[0], 4);
    writeJoints(out, "rle", leg[0], 6);
    writeJoints(out, "lle", leg[1], 6);
    writeJoints(out, "he", head, 2);
    return out.str();
}
