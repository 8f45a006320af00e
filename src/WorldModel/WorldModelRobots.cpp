#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Geometry/Converter.h"
#include "WorldModel/Percept.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

namespace {

bool isFootName(std::string_view name) { return name == "lfoot" || name == "rfoot"; }

// The whole text is one finite number (the hearing's time stamp).
bool isNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

}  // namespace

bool WorldModel::readPart(Node* part, const Matrix<float, 3, 3>& cameraToField,
                          Vector<float, 3>& field) {
    // "(NAME (pol DISTANCE HORIZONTAL VERTICAL))", read in place.
    Node* pol = part->getNode("pol");
    float d, h, v;
    if (!readFinite(pol, 0, d) || !readFinite(pol, 1, h) || !readFinite(pol, 2, v)) return false;
    const Vector<float, 3> r = Converter::sphericalToCartesian(d, h, v);
    if (!isPlausibleSighting(r)) return false;
    field = applyTo(cameraToField, r) + AgentPos;
    return isFinite(field);
}

void WorldModel::readServerTime() {
    Node* time = bigTree.getNode("time");
    if (time != nullptr) readFinite(time->getNode("now"), 0, serverTime);
}

void WorldModel::readRobots(Node* see) {
    const Matrix<float, 3, 3> cameraToField = neck * GYRMatrix;
    const int children = see->getSize();
    for (int i = 0; i < children; ++i) {
        Node* entry = see->getNode(i);
        if (entry != nullptr && entry->mHeader == "P") readRobot(entry, cameraToField);
    }
}

void WorldModel::readRobot(Node* entry, const Matrix<float, 3, 3>& cameraToField) {
    // An entry without a team name, with a number outside 1 to 9, of a third team or without
    // one readable body part is skipped: it cannot be placed or told apart.
    const std::string& team = atomText(entry->getNode("team"), 0);
    if (team == " " || team.empty()) return;
    float number = 0;
    if (!readFinite(entry->getNode("id"), 0, number)) return;
    // Checked before the conversion: a number beyond int's range cannot be converted.
    if (!(number >= 1 && number <= kTeamSize) || number != std::floor(number)) return;
    const int unum = static_cast<int>(number);
    const bool mate = team == teamName;
    if (mate && unum == ownNumber) return;
    if (!mate) {
        if (opponentName.empty()) opponentName = team;
        if (team != opponentName) return;
    }

    // The head and a foot place the robot and tell whether it is down; the arms add little and
    // are read only when neither is in view.
    float sumX = 0, sumY = 0;
    int parts = 0;
    bool headSeen = false;
    float headZ = 0;
    bool footSeen = false;
    float lowestFootZ = 0;
    const int children = entry->getSize();
    for (int pass = 0; pass < 2 && parts == 0; ++pass) {
        for (int i = 0; i < children; ++i) {
            Node* part = entry->getNode(i);
            if (part == nullptr) continue;
            const bool head = part->mHeader == "head";
            const bool foot = isFootName(part->mHeader);
            if ((pass == 0) != (head || foot)) continue;
            // One foot tells the height of the ground under the robot as well as two.
            if (foot && footSeen) continue;
            Vector<float, 3> seen;
            if (!readPart(part, cameraToField, seen)) continue;
            sumX += seen.get(0);
            sumY += seen.get(1);
            ++parts;
            if (head) {
                headSeen = true;
                headZ = seen.get(2);
            } else if (foot) {
                if (!footSeen || seen.get(2) < lowestFootZ) lowestFootZ = seen.get(2);
                footSeen = true;
            }
        }
    }
    if (parts == 0) return;

    RobotSighting& robot = (mate ? teammates : opponents)[unum - 1];
    robot.known = true;
    robot.x = sumX / parts;
    robot.y = sumY / parts;
    robot.seenAt = serverTime;
    if (headSeen) robot.fallen = headZ - (footSeen ? lowestFootZ : 0.0f) < kFallenHeadHeight;
}

void WorldModel::readHearing() {
    heardCount = 0;
    const int groups = bigTree.getSize();
    for (int i = 0; i < groups && heardCount < kMaxHeard; ++i) {
        Node* hear = bigTree.getNode(i);
        if (hear == nullptr || hear->mHeader != "hear") continue;
        // "(hear TEAM TIME DIRECTION TEXT)", or without TEAM where the server does not label
        // messages; DIRECTION is "self" for the own message. Only teammates' messages are kept.
        const int atoms = hear->getSize();
        if (atoms != 3 && atoms != 4) continue;
        const int first = atoms - 3;
        if (!isNumber(atomText(hear, first))) continue;
        if (atoms == 4 && atomText(hear, 0) != teamName) continue;
        if (atomText(hear, first + 1) == "self") continue;
        const std::string& text = atomText(hear, first + 2);
        if (text.size() > kMaxHeardText) continue;
        HeardMessage& heard = this->heard[heardCount++];
        heard.length = static_cast<int>(text.size());
        text.copy(heard.text, text.size());
        heard.text[text.size()] = '\0';
        heard.at = serverTime;
    }
}

TeamView WorldModel::teamView() {
    TeamView view;
    view.now = serverTime;
    view.teamName = teamName;
    view.ballAge = Time - BallCheckTime2;
    const Vector<float, 3> ball = getBall()->getPosition();
    view.ballX = ball.get(0);
    view.ballY = ball.get(1);
    const Vector<float, 3> position = getAgent_Pos();
    view.x = position.get(0);
    view.y = position.get(1);
    view.heading = static_cast<float>(get_Theta());
    view.heard = heard;
    view.heardCount = heardCount;
    view.teammates = teammates;
    view.opponents = opponents;
    return view;
}
