#ifndef WORLDMODEL_WORLDMODEL_H
#define WORLDMODEL_WORLDMODEL_H

#include <string>

#include "Geometry/Vector.h"
#include "Utilities/Matrix.h"
#include "Utilities/Node.h"
#include "Utilities/SimulationCycle.h"
#include "Utilities/Types.h"
#include "WorldModel/Ball.h"
#include "WorldModel/Flag.h"
#include "WorldModel/Robots.h"

// The agent's picture of its body, the game and the field, rebuilt from every server message.
// The body, skills and decisions read the members directly.
class WorldModel {
  public:
    WorldModel();
    ~WorldModel();
    WorldModel(const WorldModel&) = delete;
    WorldModel& operator=(const WorldModel&) = delete;

    // Interprets one message; always true. The integer is not read.
    bool update(const std::string& msg, int);
    void setJointAngles(const std::string&);
    bool parse(const std::string&);

    Vector<float, 3> getAgent_Pos();
    PlayMode getPlayMode();
    bool isBeforeKickOff();
    bool isPlayOn();
    // The kick-off belongs to this player's team.
    bool isOwnKickOff();
    Ball* getBall();
    // Where the ball lay relative to the torso at its latest sighting: x ahead, y to the left,
    // along the ground. Taken from that one reading, unsmoothed and independent of the own
    // position, for the last steps before a kick.
    Vector<float, 3> getBallInBody();

    // Fall detection and heading.
    bool IsFall();
    // Standing or sitting upright (the torso within about 25 degrees of vertical), as the
    // accelerometer reads it.
    bool torsoUpright() const;
    // Forgets every fall noted or being counted.
    void clearFalls();
    double get_Theta();
    double get_theta_vec(Vector<float, 3> target);

    // Localisation steps.
    void setGyro(float gyrtx, float gyrty, float gyrtz);
    void GyroRotationMatrix();
    Matrix<float, 3, 3> createRotationMatrixHead(float theta, float phi, float psi);
    void setFLAGs();
    bool parsFlag(const char* name, Node* see, int index);
    Vector<float, 3> parsPosition(Node* object);
    Vector<float, 3> LocalizeWithGyro(int index);
    void findBall(const char* name, Node* see);

    Ball* mBall;
    bool rorl;
    Flag* mFlag[8];
    Matrix<float, 3, 3> neck;
    Vector<float, 3> GyroAngle;  // the gyroscope's turn over one cycle, degrees
    // The torso's rates in degrees per second: positive = tipping forwards, tipping to the left
    // (the gyroscope's x axis points right, its y axis forwards).
    double torsoPitchRate() const { return -GyroAngle.get(0) / kCycleSeconds; }
    double torsoRollRate() const { return -GyroAngle.get(1) / kCycleSeconds; }
    double gx, gy, gz;
    PlayMode playmode;
    TeamSide teamside;
    Vector<float, 3> lastpos;
    Vector<float, 3> AgentPos;
    float Time;
    float BallCheckTime1;
    float BallCheckTime2;
    Node bigTree;
    Vector<float, 3> velocity;
    Matrix<float, 3, 3> GYRMatrix;
    float righthand[4];
    float lefthand[4];
    float leftleg[6];
    float rightleg[6];
    float head[2];
    Matrix<float, 3, 3> i;
    bool Fright, Fleft, Fback, Ffront;
    Vector<float, 3> acctorso;
    Vector<float, 3> LASTacc;
    int frcount, flcount, fbcount, ffcount;
    Vector<float, 3> ballOffset;  // field-frame offset from the torso to the ball, latest sighting
    Vector<float, 3> ballSighting;  // that sighting in the camera's frame, and the head's angles
    float ballSightingHead[2] = {0, 0};

    // Other robots and what teammates said. `teamName` is set before the first message;
    // `opponentName` is the first other team name the vision shows.
    std::string teamName;
    int ownNumber = 0;  // the vision shows the own arms as a teammate of this number
    std::string opponentName;
    float serverTime = 0;  // the server's clock, which runs in every play mode
    RobotSighting teammates[kTeamSize];
    RobotSighting opponents[kTeamSize];

    // Teammates' messages of this cycle, the own one left out.
    static constexpr int kMaxHeard = ::kMaxHeard;
    static constexpr std::size_t kMaxHeardText = ::kMaxHeardText;
    using HeardMessage = ::HeardMessage;
    HeardMessage heard[kMaxHeard];
    int heardCount = 0;
    // This cycle's view for the team play.
    TeamView teamView();

  private:
    void readGyro();
    void readAccelerometer();
    void readGameState();
    void readTeamSide();
    void readVision(Node* see);
    void readServerTime();
    void readRobots(Node* see);
    void readRobot(Node* entry, const Matrix<float, 3, 3>& cameraToField);
    // One body part's place on the field; false when it cannot be read.
    bool readPart(Node* part, const Matrix<float, 3, 3>& cameraToField, Vector<float, 3>& field);
    void readHearing();
    void fusePosition();
    bool turningSteadily() const;
    void levelWithGravity();
    void correctHeadingFromLandmarks();

    // Set while lying or falling, when the gyroscope's heading cannot be trusted, until the
    // robot stands and the landmarks confirm the heading or it has stood for a while: meanwhile
    // the position is kept rather than computed from a wrong heading.
    bool headingLost = false;
    int uprightCycles = 0;
};

// The agent position each landmark implies, from the latest message in which it was seen.
extern Vector<float, 3> pos[8];

#endif
