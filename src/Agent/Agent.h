#ifndef AGENT_AGENT_H
#define AGENT_AGENT_H

#include "Agent/BasicAgent.h"
#include "Behaviour/Goalkeeper.h"
#include "Geometry/Field.h"
#include "Geometry/Vector.h"
#include "Kicks/BallPlayPhase.h"

class WalkEngine;
class KickSkills;
class WalkKickSkill;

// The right leg's kinematic solution (rows 2 to 6) of the last Set_IK call; Set_IK compares the
// ankle roll against it to tell whether the posture has stopped jumping.
extern double L[7];
// The kick that chooses its leg from the ball's direction: a kick is in progress, the leg chosen
// for it (true = left) and the result of the last Kick call.
extern bool ent;
extern bool si;
extern bool kr;

// The motor skills. Every skill is a re-entrant state machine: one call per cycle performs one
// step, keeps its phase in a member below, and returns true only in the cycle that completes the
// motion. Side arguments: false = right, true = left.
class Agent : public BasicAgent {
  public:
    Agent(WorldModel* WorldM, Connection* connect);

    // Puts every skill back to its start state; run once the robot has got up.
    void resetvalue();
    // The ball play starts afresh from the approach (and lining up from choosing the foot).
    void restartBallPlay();
    // The ball play has begun a kick, which is to be finished.
    bool ballKickUnderway() const { return kickUnderway(ballPlay); }
    // Degrees the field point (x, y) lies off the heading; positive: to the right.
    double offHeading(double x, double y);

    // --- Walking (Walking.cpp) ---
    // Drives joints 2 to 6 of one leg towards the kinematic solution for the targets. `zarib` is
    // an extra ankle pitch in degrees, `speed` the gain in percent, `error` the dead band.
    // True when the five joints arrived, the right ankle roll solution moved at most 6 degrees
    // since the previous call, and the targets are within the leg's reach.
    bool Set_IK(VecPosition hip, VecPosition leftAnkle, VecPosition rightAnkle, double zarib,
                bool side, double speed, double error);
    // One cycle towards the standing posture; true when it is held.
    bool reset(double zarib);
    // One of the ten phases of a step of the foot `side`; true in the cycle that ends the step.
    bool step(double forwardGain, double sideGain, bool side, double rotate, double zarib);
    // One cycle of walking; true in each cycle that ends a step. With a walk engine the gains
    // are shares of its top speeds (forwards, and sideways with positive = to the right) and
    // `rotate` turns left when positive, kFullRotate being its top turning speed; `zarib` is
    // then not used.
    bool walk(double ForwardGain, double SideGain, double rotate, double zarib);
    // Short, slow steps for closing in on the ball: with a walk engine, gain 1 is
    // kFineForwardSpeed forwards and kFineSideSpeed sideways (rotate kFullRotate is
    // kFineTurnSpeed), and a gain that is not 0 asks for
    // at least the least speeds below; without one, as walk.
    bool walkFine(double ForwardGain, double SideGain, double rotate, double zarib);
    static constexpr double kFullRotate = 10;
    static constexpr double kFineForwardSpeed = 0.5;
    static constexpr double kFineSideSpeed = 0.25;
    // Turning while closing in: degrees per second at rotate kFullRotate. Faster turns while
    // stepping round the ball tipped the robot over.
    static constexpr double kFineTurnSpeed = 40;
    // With the engine a fine step is at least this fast, or none below kFineDeadGain.
    static constexpr double kFineLeastForwardSpeed = 0.06;
    static constexpr double kFineLeastSideSpeed = 0.05;
    static constexpr double kFineDeadGain = 0.01;

    // --- The walk engine (EngineWalking.cpp), used by walk when it is set ---
    // Runs one cycle of the engine (at most one per server message) with the wanted velocity
    // and drives the legs and arms to its targets; true when a step ended.
    bool engineWalk(double forward, double left, double turn);
    // One cycle of bringing the engine to a stop; true once it stands (then it is reset, so
    // that the next walk blends in from wherever the joints are).
    bool engineStop();
    void driveEngineJoints();
    // Run once a cycle after the decision: a walk that nobody asked for this cycle, while no
    // skill drove the legs either, comes to a stop on its own feet instead of freezing with a
    // foot in the air. True when it did so.
    bool settleUnaskedWalk();

    // --- Turning (Turning.cpp) ---
    // Turns on the spot with the walking gait; true in each cycle that ends a step.
    bool turn(bool side);
    // Steps sideways with a hip yaw to circle the ball; true once per pass of the pattern.
    bool turnball(bool side);

    // --- Kicking (Kicking.cpp) ---
    // A seven-state kick with the leg `side`; `taghsim` divides the strike and recovery gains.
    bool Kick(bool side, int taghsim);
    // Kicks with the leg on the ball's side, keeping that leg until the kick ends.
    bool Both_kick();

    // --- Lining up on the ball for a kick (LiningUp.cpp) ---
    // Closes in with short steps, watching the ball, until it lies in front of the foot that
    // will kick (the foot on the ball's side, chosen when lining up starts), then takes the
    // standing posture. True once lined up and standing; false meanwhile. A ball that gets far
    // away, far aside or behind ends nothing here: the caller restarts its approach (see
    // lineUpLost).
    bool lineUp();
    // Whether the ball is too far, too far to the side or behind for lining up to go on.
    bool lineUpLost();

    // --- Walking up to the ball ready to play it (ApproachBall.cpp) ---
    // One cycle of the walk engine along the approach path (Kicks/Approach.h): to behind the
    // ball facing (kickAimX, kickAimY), the ball in front of the foot lining up will kick with.
    // True once there within centimetres and degrees, when lining up takes over. Needs the engine.
    bool approachBall();
    // Where lining up wants the ball, in the robot's reading with the head looking down at the
    // feet (it reads a ball there about 0.045 m farther ahead than it lies).
    static constexpr double kHeadDownReadAhead = 0.045;
    static constexpr double kLineUpBallAhead = 0.15 + kHeadDownReadAhead;
    static constexpr double kLineUpBallBeside = 0.05;
    static constexpr double kBallWatchPitch = -40;

    // --- Getting up and diving (GettingUp.cpp) ---
    // Standup also watches its own progress: a state that has not finished within
    // kGetUpStateCycles cycles (a joint held by the ground or the body can never reach its dead
    // band) is left for the next one, and the final standing posture is then taken as reached, so
    // that a robot that still lies is detected again and gets up anew instead of lying for good.
    static constexpr int kGetUpStateCycles = 100;
    // Sitting up from the back, the robot sometimes pitches on over its feet onto its head. The
    // accelerometer's up reading (about 9.8 m/s^2 upright, smoothed over some cycles) below
    // kHeadDownAcceleration for kHeadDownCycles cycles in a row tells it so.
    static constexpr float kHeadDownAcceleration = -3.0f;
    static constexpr int kHeadDownCycles = 5;
    // Sitting up from the back, arms swinging down inwards touch the thighs, and the server then
    // freezes every joint of that arm and leg for a second (its self-collision rule). Rolled
    // outwards by kSitUpShoulderRoll degrees the lower arms pass beside the thighs.
    static constexpr double kSitUpShoulderRoll = 30;
    // Folded into a squat, the back get-up rises only once the body has stopped rocking: every
    // gyroscope rate under kSteadyRate degrees a cycle (25 degrees a second) for kSteadyCycles
    // cycles in a row. Rising while it still tips forwards ends with it leaning too far to stand.
    static constexpr float kSteadyRate = 0.5f;
    static constexpr int kSteadyCycles = 5;
    // The front get-up's last squat sometimes leaves the robot leaning 35 to 40 degrees forwards,
    // and rising from there topples it onto its face again. While it leans more than
    // kSquatLeanStart degrees the hips open by kSquatHipPerDegree per degree more, and it rises
    // once it leans less than kSquatMaxLean, or after kSquatWaitCycles cycles whatever the lean.
    static constexpr double kSquatLeanStart = 20;
    static constexpr double kSquatHipPerDegree = 1.5;
    static constexpr double kSquatMaxLean = 28;
    static constexpr int kSquatWaitCycles = 50;
    // Sometimes the squat topples onto its face instead (leaning 60 to 90 degrees); rising from
    // there only falls again, a second later. Leaning more than kSquatToppledLean degrees for
    // kSquatToppledCycles cycles in a row, it starts the front get-up again at once. The back
    // get-up's rise from its squat does the same, toppled either way.
    static constexpr double kSquatToppledLean = 60;
    static constexpr int kSquatToppledCycles = 5;
    // A robot that tips forwards and then rolls onto its side keeps the front fall noted on the
    // way down. Lying on its side (sideways reading beyond kSideLyingAcceleration) before the
    // front get-up has begun, it gets up as from the side instead.
    static constexpr float kSideLyingAcceleration = 7.5f;
    // A fall noted while the robot still stands (it stumbled, the accelerometer swung) is over
    // once the robot has stood upright kCaughtFallCycles cycles in a row before the get-up has
    // reached a posture that holds the torso upright by itself (sitting up, squatting).
    static constexpr int kCaughtFallCycles = 10;
    bool Standup();
    // Counts the cycles the robot stands upright while its get-up is still at a lying stage;
    // true once they make kCaughtFallCycles.
    bool fallCaught();
    // Ends any get-up under way and forgets the falls: for a robot the server has stood up.
    void abandonGetUp();
    // Every get-up's state and counter back to the start (the falls noted are kept).
    void resetGetUpStates();
    void followSideLie();
    void watchGetUp();
    bool pitchedOntoHead();
    bool bodySteady();
    // Degrees the torso leans forwards (negative: backwards), from the accelerometer.
    double forwardLean() const;
    // Counts the calls in a row with `lean` beyond kSquatToppledLean; true in the call that makes
    // them kSquatToppledCycles (the count then starts again).
    bool squatToppled(double lean);
    // Leaves the back get-up for the front one, which starts at its first state.
    void turnToFrontGetUp();
    bool standUpBack();
    bool standUp_Front();
    bool Flip();
    bool Dive(bool side);

    // --- Ball search and facing (BallSearch.cpp) ---
    bool seeBall(bool k);
    bool turntonormal(float error);
    bool turntonormalaball(float error);

    // Leg targets in metres (x forward, y sideways, z up); only hip minus ankle matters.
    VecPosition heap;
    VecPosition ankleLeft;
    VecPosition ankleRight;

    WalkEngine* walkEngine = nullptr;        // the omnidirectional walk when configured; not owned
    KickSkills* kickSkills = nullptr;        // the kicks of kicks.conf when configured; not owned
    WalkKickSkill* walkKickSkill = nullptr;  // the kick from the walk (walkkick.conf); not owned
    long engineCycle = -1;                   // the cycle the engine last ran in
    // Where the ball play aims: turning round the ball and lining up face this field point.
    double kickAimX = kFieldHalfLength;
    double kickAimY = 0;

    int walkState = 1;     // 1 standing up to the start posture, 2 left foot stepping, 3 right foot
    int walkPriode = 0;    // phase within the current step, 0 to 10
    double gain = 0;       // forward gain latched for the current step
    double Pos_Leg[10]{};  // forward factor of each phase of a step, from the tuning file
    double walkSpeed = 0.1;  // forward gain of the navigation
    double walkDiv = 0;      // rotation of the navigation

    int TurnbState = 1;         // turnball: state 1 to 8 (0 holds)
    int TbState = 0;            // turnball: calls within the current state
    int Shoot_State = 1;        // Kick: state 1 to 7
    int StandUpBState = 0;      // standUpBack: state 0 to 6
    int StandupState = 0;       // standUp_Front: state 0 to 12
    int flipState = 0;          // Flip: 0 or 1
    int divestate = 0;          // Dive: 0 or 1
    int getUpWatchedState = 0;  // Standup's watch: the states last seen, and for how many cycles
    int getUpStateCycles = 0;
    bool getUpOverdue = false;   // the final posture of a get-up is taken as reached
    int headDownCycles = 0;      // cycles in a row the back get-up has found the robot upside down
    int steadyCycles = 0;        // cycles in a row the squatting body has been still
    int squatLeanCycles = 0;     // cycles the front get-up's squat has waited to lean less
    int squatToppledCycles = 0;  // cycles in a row a squat has lain toppled over
    int caughtCycles = 0;        // cycles in a row upright while getting up from lying
    int seeBallState = 0;        // seeBall: scan step 0 to 4
    int turntonormstate = 0;     // both facing turns: 0 choose a direction, 1 and 2 turning
    int lineUpState = 0;         // lineUp: 0 choose the foot, 1 stepping, 2 settling
    bool lineUpLeft = false;     // lineUp: the left foot will kick
    double approachBeside = 0;   // approachBall: the ball's side of the foot (+ left), 0 unchosen
    bool watchBall = false;      // set by the ball play while the head must follow the ball

    // State of the goalkeeper and the ball play, restarted here after getting up.
    int gotostate = 0;
    int gotoposychs = 0;
    int gotoposy = 0;
    double gotoSpeed = 0.1;
    double gotodspeed = 0.1;
    goalkeeper::State Goalie_State = goalkeeper::State::Playing;
    BallPlayPhase ballPlay = BallPlayPhase::Approach;
};

#endif
