/*
 * Turns one server message, already held in bigTree, into world model state: time, hearing,
 * gyroscope, accelerometer, levelling, game state, team side, then vision. Each step reads what
 * earlier ones set: the levelling uses this cycle's rates and acceleration, the landmark table
 * needs the side, and robots are placed with the heading the landmarks corrected.
 */
#include <string_view>

#include "WorldModel/Percept.h"
#include "WorldModel/WorldModel.h"

bool WorldModel::parse(const std::string&) {
    // Whatever the message holds, its interpretation must not stop the agent's cycle: an
    // exception ends this message's reading and keeps what was read so far.
    try {
        readServerTime();
        readHearing();
        readGyro();
        readAccelerometer();
        // Needs this cycle's GyroAngle from readGyro and the smoothed acctorso from
        // readAccelerometer.
        levelWithGravity();
        readGameState();
        if (!rorl) readTeamSide();
        setFLAGs();
        // Cleared before vision so that a landmark missing from this message is not fused from an
        // older sighting.
        for (Flag* flag : mFlag) flag->setView(false);
        Node* see = bigTree.getNode("See");
        if (see != nullptr) readVision(see);
    } catch (...) {
    }
    return true;
}

void WorldModel::readGyro() {
    // Missing or non-finite rates count as no rotation.
    float rate[3] = {0, 0, 0};
    Node* gyr = bigTree.getNode("GYR");
    if (gyr != nullptr && atomText(gyr->getNode("n"), 0) == std::string_view("torso")) {
        Node* rt = gyr->getNode("rt");
        if (rt != nullptr) {
            for (int k = 0; k < 3; ++k) readFinite(rt, k, rate[k]);
        }
    }
    setGyro(rate[0], rate[1], rate[2]);
}

void WorldModel::readAccelerometer() {
    Node* acc = bigTree.getNode("ACC");
    if (acc == nullptr) return;
    LASTacc = acctorso;
    Node* name = acc->getNode("n");
    if (name == nullptr || atomText(name, 0) != std::string_view("torso")) return;
    Node* a = acc->getNode("a");
    if (a != nullptr) {
        // A missing or non-finite component keeps the previous one.
        for (int k = 0; k < 3; ++k) {
            float value;
            if (readFinite(a, k, value)) acctorso.set(k, value);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // Keeps 0.9 of the previous value and 0.1 of the new one: a jump from 9.0 to 10.0 reads as
        // 9.1.
        acctorso.set(k, 0.9f * LASTacc.get(k) + 0.1f * acctorso.get(k));
    }
}

void WorldModel::readGameState() {
    Node* gs = bigTree.getNode("GS");
    if (gs == nullptr) return;
    readFinite(gs->getNode("t"), 0, Time);
    Node* pm = gs->getNode("pm");
    if (hasAtom(pm, 0)) playmode = getPlayModeFormStr(atomText(pm, 0).c_str());
}

void WorldModel::readTeamSide() {
    Node* gs = bigTree.getNode("GS");
    if (gs == nullptr) return;
    Node* team = gs->getNode("team");
    if (team == nullptr) return;
    // Set as soon as a team node appears, so parse stops calling this even when its atom is
    // missing.
    rorl = true;
    if (hasAtom(team, 0)) teamside = getSideFromStr(atomText(team, 0).c_str());
}

void WorldModel::readVision(Node* see) {
    static const char* const names[8] = {"G1L", "G2L", "G2R", "G1R", "F1L", "F2L", "F1R", "F2R"};
    // indices[k] is the row of setFLAGs's table that names[k] is placed at.
    static const int indices[8] = {1, 2, 6, 5, 0, 3, 4, 7};
    for (int k = 0; k < 8; ++k) parsFlag(names[k], see, indices[k]);
    correctHeadingFromLandmarks();
    if (!headingLost) fusePosition();
    findBall("B", see);
    readRobots(see);
}
