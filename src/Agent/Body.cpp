#include "Agent/Body.h"

#include <charconv>
#include <cmath>

#include "WorldModel/WorldModel.h"

namespace {
// The server drops a beam that arrives while the robot is still being created, so the request is
// repeated in this many effector messages after a placement.
const int kBeamRepeats = 21;

// A double as an output stream writes it by default (general notation, six significant
// digits), whatever locale the process runs in; to_chars does it without a stream.
void appendNumber(std::string& out, double value) {
    // Whole numbers below a million, zero above all, print as integers in that format; the
    // general conversion costs ten times as much.
    if (value > -1e6 && value < 1e6 && value == static_cast<int>(value)) {
        if (value == 0 && std::signbit(value)) out += '-';
        char digits[16];
        const std::to_chars_result written =
            std::to_chars(digits, digits + sizeof digits, static_cast<int>(value));
        out.append(digits, written.ptr);
        return;
    }
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    out.append(text, written.ptr);
}

void appendJoints(std::string& out, const char* name, Joint* joints, int n) {
    for (int k = 0; k < n; ++k) {
        out += '(';
        out += name;
        out += static_cast<char>('1' + k);  // at most six joints in a group
        out += ' ';
        appendNumber(out, joints[k].getAngle());
        out += ')';
    }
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

const std::string& Body::getCommand() {
    // Written into the text of the previous message: its storage is reused every cycle.
    std::string& out = commandText;
    out.clear();
    if (count >= kBeamRepeats)
        beam = false;
    else if (beam) {
        out += "(beam ";
        appendNumber(out, Beam_Pos.get(0));
        out += ' ';
        appendNumber(out, Beam_Pos.get(1));
        out += ' ';
        appendNumber(out, Beam_Pos.get(2));
        out += ')';
        ++count;
    }
    appendJoints(out, "lae", hand[1], 4);
    appendJoints(out, "rae", hand[0], 4);
    appendJoints(out, "rle", leg[0], 6);
    appendJoints(out, "lle", leg[1], 6);
    appendJoints(out, "he", head, 2);
    if (sayText[0] != '\0') {
        out += "(say ";
        out += sayText;
        out += ')';
        sayText[0] = '\0';
    }
    if (syncMode) out += "(syn)";
    return out;
}
