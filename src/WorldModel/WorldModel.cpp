/*
 * Sets up and tears down the world model, which owns its ball and eight flags on the heap, and
 * runs the update for each message: the text goes into bigTree before setJointAngles and parse
 * read the same message. Small accessors answer questions about the play mode and the kick-off.
 */
#include "WorldModel/WorldModel.h"

Vector<float, 3> pos[8];

WorldModel::WorldModel()
    : mBall(new Ball),
      rorl(false),
      gx(0),
      gy(0),
      gz(0),
      playmode(PM_ILLEGAL),
      teamside(SIDE_NONE),
      Time(0),
      BallCheckTime1(0),
      BallCheckTime2(0),
      righthand{0, 0, 0, 0},
      lefthand{0, 0, 0, 0},
      leftleg{0, 0, 0, 0, 0, 0},
      rightleg{0, 0, 0, 0, 0, 0},
      head{0, 0},
      Fright(false),
      Fleft(false),
      Fback(false),
      Ffront(false),
      frcount(0),
      flcount(0),
      fbcount(0),
      ffcount(0) {
    // Each flag is allocated here and deleted in the destructor; copying is deleted, so no two
    // models delete the same pointers.
    for (Flag*& flag : mFlag) flag = new Flag;
    neck.nuetralMatrix();
    GYRMatrix.nuetralMatrix();
    i.set(0, 0, 1);
    GyroAngle.setElements(0, 0, 0);
    lastpos.setElements(0, 0, 0);
    AgentPos.setElements(0, 0, 0);
    velocity.setElements(0, 0, 0);
    acctorso.setElements(0, 0, 0);
    LASTacc.setElements(0, 0, 0);
    ballOffset.setElements(0, 0, 0);
    ballSighting.setElements(0, 0, 0);
}

WorldModel::~WorldModel() {
    delete mBall;
    for (Flag* flag : mFlag) delete flag;
}

bool WorldModel::update(const std::string& msg, int) {
    bigTree.fParse(msg);
    setJointAngles(msg);
    parse(msg);
    return true;
}

Vector<float, 3> WorldModel::getAgent_Pos() { return AgentPos; }

PlayMode WorldModel::getPlayMode() { return playmode; }

bool WorldModel::isBeforeKickOff() {
    // After either team scores, the play mode counts the same as before the first kick-off.
    return playmode == PM_BEFORE_KICK_OFF || playmode == PM_GOAL_LEFT || playmode == PM_GOAL_RIGHT;
}

bool WorldModel::isPlayOn() { return playmode == PM_PLAY_ON; }

bool WorldModel::isOwnKickOff() {
    // While the side is still SIDE_NONE neither clause holds, so the answer is false.
    return (playmode == PM_KICK_OFF_LEFT && teamside == SIDE_LEFT) ||
           (playmode == PM_KICK_OFF_RIGHT && teamside == SIDE_RIGHT);
}

Ball* WorldModel::getBall() { return mBall; }
