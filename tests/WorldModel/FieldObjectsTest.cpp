#include <gtest/gtest.h>

#include "WorldModel/Ball.h"
#include "WorldModel/Flag.h"
#include "WorldModelTestSupport.h"

using wmtest::expectVector;
using wmtest::vec;

TEST(FieldObjects, NewObjectsStartAtZeroAndFlagsUnseen) {
    Ball ball;
    Flag flag;
    for (StaticObject* object :
         {static_cast<StaticObject*>(&ball), static_cast<StaticObject*>(&flag)}) {
        expectVector(object->getPosition(), 0, 0, 0, 0);
        expectVector(object->getRelativePositionWithError(true), 0, 0, 0, 0);
        expectVector(object->getRelativePositionWithError(false), 0, 0, 0, 0);
        EXPECT_EQ(object->getDistance(), 0);
    }
    EXPECT_FALSE(flag.getView());
    flag.setView(true);
    EXPECT_TRUE(flag.getView());
    flag.setView(false);
    EXPECT_FALSE(flag.getView());
}

TEST(FieldObjects, RelativePositionGoesToTheSelectedSlotAsACopy) {
    Flag flag;
    Vector<float, 3> measured = vec(1, 2, 3);
    flag.setRelativePositionWithError(measured, true);
    expectVector(flag.getRelativePositionWithError(false), 0, 0, 0, 0);
    expectVector(flag.getRelativePositionWithError(true), 1, 2, 3, 0);

    flag.setRelativePositionWithError(vec(4, 5, 6), false);
    expectVector(flag.getRelativePositionWithError(false), 4, 5, 6, 0);
    expectVector(flag.getRelativePositionWithError(true), 1, 2, 3, 0);

    // The slot holds the values, not the caller's vector.
    measured.set(0, 9);
    expectVector(flag.getRelativePositionWithError(true), 1, 2, 3, 0);
}

TEST(FieldObjects, GettersAreHandlesOnTheMembers) {
    Ball ball;
    Vector<float, 3> seen = ball.getPosition();
    ball.setPosition(1, 2, 3);
    expectVector(seen, 1, 2, 3, 0);

    Vector<float, 3> kept;
    kept = ball.getPosition();
    ball.setPosition(vec(4, 5, 6));
    expectVector(seen, 4, 5, 6, 0);
    expectVector(kept, 1, 2, 3, 0);

    // Writing through the handle writes the member.
    seen.set(2, 7);
    EXPECT_EQ(ball.getPosition().get(2), 7);

    Vector<float, 3> relative = ball.getRelativePositionWithError(true);
    ball.setRelativePositionWithError(vec(8, 8, 8), true);
    expectVector(relative, 8, 8, 8, 0);
}

TEST(FieldObjects, SetPositionFromVectorCopiesValues) {
    Flag flag;
    Vector<float, 3> source = vec(-10.5f, 7, 0);
    flag.setPosition(source);
    source.set(0, 0);
    expectVector(flag.getPosition(), -10.5, 7, 0, 0);
    flag.setDistance(2.5f);
    EXPECT_EQ(flag.getDistance(), 2.5f);
}
