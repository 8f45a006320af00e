#ifndef AGENT_WALKKICKSKILL_H
#define AGENT_WALKKICKSKILL_H

#include "Kicks/WalkKickTiming.h"
#include "Motion/WalkKick.h"

class Agent;

// The kick from the walk on an agent with the walk engine: walks at the ball, facing the aim,
// the ball in front of the foot on its side, asks that foot's next step to kick it, and walks on.
// One call per cycle; one not called in the cycle before starts anew.
class WalkKickSkill {
  public:
    explicit WalkKickSkill(const WalkKickParameters& parameters) : parameters_(parameters) {}

    // True in the cycle the kick step has ended (the walk goes on). False without an engine.
    bool play(Agent& agent, double aimX, double aimY);
    // Whether the kick can begin now (walkKickSetUp on the agent's reading of the ball).
    static bool canStart(Agent& agent, double aimX, double aimY);
    // The last call gave the kick up before asking for it: the ball is no longer set up for it.
    bool gaveUp() const { return gaveUp_; }
    // The kick is asked for or under way: a caller must not break it off.
    bool kicking() const { return state_ == State::Kicking; }

  private:
    enum class State { Approaching, Kicking };

    WalkKickParameters parameters_;
    State state_ = State::Approaching;
    long lastCycle_ = -2;
    long kicksBefore_ = 0;  // the engine's kick steps when this kick was asked for
    double kickSpeed_ = 0;  // the speed it was asked at
    bool gaveUp_ = false;
};

#endif
