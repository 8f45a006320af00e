// The ball play's phases: which of them are a kick that must be finished once begun.
#include <gtest/gtest.h>

#include "Kicks/BallPlayPhase.h"

namespace {

TEST(BallPlayPhase, OnlyTheLinedUpAndTheQuickKickAreUnderwayKicks) {
    const struct {
        BallPlayPhase phase;
        int logged;  // the belief log's number for it
        bool underway;
    } cases[] = {
        {BallPlayPhase::Approach, 0, false},  {BallPlayPhase::Stop, 1, false},
        {BallPlayPhase::TurnRound, 2, false}, {BallPlayPhase::LineUp, 3, false},
        {BallPlayPhase::Kick, 4, true},       {BallPlayPhase::Recover, 5, false},
        {BallPlayPhase::QuickKick, 6, true},  {BallPlayPhase::WalkKick, 7, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kickUnderway(c.phase), c.underway) << c.logged;
        EXPECT_EQ(static_cast<int>(c.phase), c.logged);
    }
}

}  // namespace
