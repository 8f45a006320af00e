#ifndef TESTS_AGENT_SKILLTESTBODY_H
#define TESTS_AGENT_SKILLTESTBODY_H

#include <type_traits>
#include <utility>

#include "Agent/Agent.h"
#include "WorldModel/WorldModel.h"

// A robot without a server for driving skills cycle by cycle.
//
// Its joints follow their commands the way the simulator's do: a speed sent in one cycle has
// moved the joint by the time of the next-but-one perception, so the perceived angle trails the
// commands by one cycle. That is exactly what the joint controller predicts (perceived angle plus
// last command); joints that followed without that lag would make the high-gain commands ring.
// Joints have no limits and no load: every posture a skill asks for is reached.
//
// Use: call the skill through cycle(), which afterwards moves the perceived angles, hands them to
// the body like a new perception would, and leaves this cycle's commands readable by command().
// The program-wide skill state (the last leg solution and the two-leg kick's choice) is cleared
// on construction so that tests do not see each other's.
enum class Limb { Arm, Leg, Neck };

template <class AgentType = Agent>
class SkillTestBody {
  public:
    SkillTestBody() : agent(&wm, nullptr) {
        for (double& row : L) row = 0;
        ent = si = kr = false;
        agent.setBody();
    }

    SkillTestBody(const SkillTestBody&) = delete;
    SkillTestBody& operator=(const SkillTestBody&) = delete;

    // Runs one cycle of `skill(agent)` and returns its result.
    template <class Skill>
    auto cycle(Skill&& skill) {
        if constexpr (std::is_void_v<decltype(skill(agent))>) {
            std::forward<Skill>(skill)(agent);
            endCycle();
        } else {
            auto result = std::forward<Skill>(skill)(agent);
            endCycle();
            return result;
        }
    }

    // Calls the skill once per cycle until it reports true. Returns the number of cycles that
    // took, the completing one included, or -1 when it had not finished after `maxCycles`.
    template <class Skill>
    int runUntilDone(Skill&& skill, int maxCycles = 2000) {
        for (int n = 1; n <= maxCycles; ++n) {
            if (cycle(skill)) return n;
        }
        return -1;
    }

    // The joint record; `jointNo` counts from 1 within the limb, `left` false = right limb.
    Joint& joint(Limb limb, bool left, int jointNo) {
        switch (limb) {
            case Limb::Arm:
                return agent.hand[left][jointNo - 1];
            case Limb::Leg:
                return agent.leg[left][jointNo - 1];
            default:
                return agent.head[jointNo - 1];
        }
    }

    // The world model's perceived angle of a joint.
    float& perceived(Limb limb, bool left, int jointNo) {
        switch (limb) {
            case Limb::Arm:
                return (left ? wm.lefthand : wm.righthand)[jointNo - 1];
            case Limb::Leg:
                return (left ? wm.leftleg : wm.rightleg)[jointNo - 1];
            default:
                return wm.head[jointNo - 1];
        }
    }

    // The speed sent for a joint in the last cycle (0 when it was not driven).
    double command(Limb limb, bool left, int jointNo) {
        return joint(limb, left, jointNo).last_Angle;
    }

    // True when no joint at all was driven in the last cycle.
    bool nothingCommanded() {
        for (int k = 1; k <= 4; ++k)
            if (command(Limb::Arm, false, k) != 0 || command(Limb::Arm, true, k) != 0) return false;
        for (int k = 1; k <= 6; ++k)
            if (command(Limb::Leg, false, k) != 0 || command(Limb::Leg, true, k) != 0) return false;
        return command(Limb::Neck, false, 1) == 0 && command(Limb::Neck, false, 2) == 0;
    }

    // Puts a joint at rest at `angle`, as if it had been standing there for a while.
    void place(Limb limb, bool left, int jointNo, double angle) {
        perceived(limb, left, jointNo) = static_cast<float>(angle);
        inFlight(limb, left, jointNo) = 0;
        Joint& j = joint(limb, left, jointNo);
        j.currentAngle = static_cast<float>(angle);
        j.last_Angle = 0;
        j.finalAngle = 0;
    }

    // Puts a joint of both limbs at rest at `angle`.
    void placeBoth(Limb limb, int jointNo, double angle) {
        place(limb, false, jointNo, angle);
        place(limb, true, jointNo, angle);
    }

    // Puts every joint at rest at `angle`.
    void placeEverything(double angle) {
        for (bool left : {false, true}) {
            for (int k = 1; k <= 4; ++k) place(Limb::Arm, left, k, angle);
            for (int k = 1; k <= 6; ++k) place(Limb::Leg, left, k, angle);
            place(Limb::Neck, false, left ? 2 : 1, angle);
        }
    }

    // Where a joint ends up once its commands already sent have acted.
    double settledAngle(Limb limb, bool left, int jointNo) {
        Joint& j = joint(limb, left, jointNo);
        return j.currentAngle + j.last_Angle;
    }

    WorldModel wm;
    AgentType agent;

  private:
    double& inFlight(Limb limb, bool left, int jointNo) {
        switch (limb) {
            case Limb::Arm:
                return armInFlight[left][jointNo - 1];
            case Limb::Leg:
                return legInFlight[left][jointNo - 1];
            default:
                return neckInFlight[jointNo - 1];
        }
    }

    void moveJoint(Limb limb, bool left, int jointNo) {
        double& pending = inFlight(limb, left, jointNo);
        perceived(limb, left, jointNo) += static_cast<float>(pending);
        pending = joint(limb, left, jointNo).getAngle();
    }

    // The server applies the commands and sends the next perception.
    void endCycle() {
        for (bool left : {false, true}) {
            for (int k = 1; k <= 4; ++k) moveJoint(Limb::Arm, left, k);
            for (int k = 1; k <= 6; ++k) moveJoint(Limb::Leg, left, k);
        }
        moveJoint(Limb::Neck, false, 1);
        moveJoint(Limb::Neck, false, 2);
        agent.setBody();
    }

    double armInFlight[2][4] = {};
    double legInFlight[2][6] = {};
    double neckInFlight[2] = {};
};

#endif
