#ifndef AGENT_KICKSKILLS_H
#define AGENT_KICKSKILLS_H

#include "Kicks/KickMotion.h"
#include "Kicks/KickParameters.h"

class Agent;

// The kicks of kicks.conf and dribbling, played on an agent's joints. One call per cycle; each
// skill keeps its own state, and one not called in the previous cycle starts anew (after a fall,
// or when the ball play changed its mind).
class KickSkills {
  public:
    explicit KickSkills(const KickParameters& parameters);

    // One cycle of a kick with the leg on the ball's side (chosen in its first cycle): a walk
    // stops on its own feet, the postures play, then the robot takes the standing posture. True
    // in the cycle it stands again.
    bool kick(Agent& agent, KickKind kind);
    // The kick has begun moving the legs (a caller must not break it off).
    bool kicking() const { return state_ == State::Playing || state_ == State::Standing; }

    // One cycle of the quick short kick: walks the ball into reach of a foot with the walk engine,
    // facing (aimX, aimY), and kicks it short as soon as it lies there. True once kicked and
    // standing. Without a walk engine the robot kicks at once if the ball is in reach.
    bool quickShortKick(Agent& agent, double aimX, double aimY);

    // One cycle of walking the ball towards the field point (targetX, targetY) with the walk
    // engine: behind the ball, facing the target, pushing it with the feet at walking speed.
    // False without an engine (nothing done).
    bool dribble(Agent& agent, double targetX, double targetY);
    // Whether the robot stands behind the ball for dribbling it to (targetX, targetY): the ball
    // ahead, and the way from the robot through the ball pointing near the target. Elsewhere the
    // approach walks round to there first (behindBallFor on the agent's reading).
    static bool behindBall(Agent& agent, double targetX, double targetY);

  private:
    enum class State { Idle, Stopping, Playing, Standing };
    // Walks so that the ball comes to lie `ahead` metres in front of the torso and `left` to its
    // left, turning towards (aimX, aimY) at the same time, at most `speed` m/s forwards and
    // `aheadGain` m/s per metre the ball lies further ahead, less the way the engine walks at its
    // present speed in `lagSeconds`.
    void walkBallTo(Agent& agent, double ahead, double left, double aimX, double aimY, double speed,
                    double aheadGain, double lagSeconds);
    bool calledLastCycle(Agent& agent, long& lastCycle);

    const KickParameters parameters_;
    KickMotion long_;
    KickMotion short_;
    KickMotion* motion_ = nullptr;
    State state_ = State::Idle;
    bool leftLeg_ = false;
    long kickCycle_ = -2;
    long walkCycle_ = -2;
    long dribbleCycle_ = -2;
    bool dribbleLeft_ = false;
};

#endif
