// The goalkeeper's clearing phases: every phase but walking behind the ball is a clear under way.
#include <gtest/gtest.h>

#include "Behaviour/Goalkeeper.h"

namespace {

TEST(GoalkeeperState, ClearingIsUnderwayFromTheStopOn) {
    using goalkeeper::ClearPhase;
    const struct {
        ClearPhase phase;
        bool underway;
    } cases[] = {{ClearPhase::WalkBehind, false},
                 {ClearPhase::Stop, true},
                 {ClearPhase::LineUpStart, true},
                 {ClearPhase::LineUp, true},
                 {ClearPhase::Kick, true}};
    for (const auto& c : cases)
        EXPECT_EQ(goalkeeper::clearUnderway(c.phase), c.underway) << static_cast<int>(c.phase);
}

}  // namespace
