/*
 * Tests the fixed-size Vector template and VecPosition. New elements are zero, set and get are
 * bounds-checked, and copy construction shares storage while assignment copies values into
 * existing storage. It also covers arithmetic that builds new vectors, += working in place, *=
 * returning a scaled copy, float division by zero, magnitude, distance, direction in degrees, and
 * sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Geometry/Vector.h"

namespace {

using Vec3 = Vector<float, 3>;

Vec3 make(float x, float y, float z) {
    Vec3 v;
    v.setElements(x, y, z);
    return v;
}

void expectElements(const Vec3& v, float x, float y, float z) {
    EXPECT_EQ(v.get(0), x);
    EXPECT_EQ(v.get(1), y);
    EXPECT_EQ(v.get(2), z);
}

TEST(Vector, NewElementsAreZero) {
    expectElements(Vec3(), 0, 0, 0);
    Vector<float, 4> four;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(four.get(i), 0);
}

TEST(Vector, SetPastTheEndChangesNothing) {
    Vec3 v = make(1, 2, 3);
    // Indices 3 and -1 fall outside 0..2, so set returns false and writes nothing.
    EXPECT_FALSE(v.set(3, 9));
    EXPECT_FALSE(v.set(-1, 9));
    expectElements(v, 1, 2, 3);
    EXPECT_TRUE(v.set(2, 9));
    expectElements(v, 1, 2, 9);

    Vector<float, 2> two;
    two.set(0, 1);
    two.set(1, 2);
    EXPECT_FALSE(two.set(2, 9));
    EXPECT_EQ(two.get(0), 1);
    EXPECT_EQ(two.get(1), 2);
    // A read past the end returns 0.
    EXPECT_EQ(two.get(2), 0);  // outside reads 0

    Vector<float, 4> four;
    EXPECT_TRUE(four.set(3, 4));
    EXPECT_FALSE(four.set(4, 5));
    EXPECT_EQ(four.get(3), 4);
}

Vec3 passThrough(Vec3 v) { return v; }

TEST(Vector, CopiesShareElementsAndAssignmentCopiesValues) {
    Vec3 a = make(1, 2, 3);
    Vec3 copy(a);
    copy.set(0, 5);
    EXPECT_EQ(a.get(0), 5);
    // passThrough copies by value twice, yet the temporary still shares a's elements, so its write
    // lands in a.
    passThrough(a).set(1, 6);  // by value in and out: still the same elements
    EXPECT_EQ(a.get(1), 6);

    Vec3 assigned;
    assigned = a;
    assigned.set(2, 7);
    expectElements(a, 5, 6, 3);
    expectElements(assigned, 5, 6, 7);

    // Assigning into a copy writes through to everything that shares it.
    Vec3 shared(a);
    // Assignment writes values into the existing storage, which copy construction made a's, so a
    // changes too.
    shared = make(8, 8, 8);
    expectElements(a, 8, 8, 8);
}

TEST(Vector, ArithmeticMakesNewVectors) {
    const Vec3 a = make(1, 2, 3);
    const Vec3 b = make(0.5f, -1, 4);
    expectElements(a + b, 1.5f, 1, 7);
    expectElements(a - b, 0.5f, 3, -1);
    expectElements(a / 2.0, 0.5f, 1, 1.5f);
    expectElements(a, 1, 2, 3);

    Vec3 sum = make(1, 1, 1);
    // += returns a reference to its left operand, updated in place.
    Vec3& result = (sum += a);
    EXPECT_EQ(&result, &sum);
    expectElements(sum, 2, 3, 4);
    expectElements(a, 1, 2, 3);
}

TEST(Vector, ScalingReturnsANewVectorAndLeavesTheTargetAlone) {
    Vec3 v = make(1, 2, 3);
    // *= returns the scaled vector and leaves v at 1, 2, 3.
    const Vec3 scaled = (v *= 2);
    expectElements(scaled, 2, 4, 6);
    expectElements(v, 1, 2, 3);
}

TEST(Vector, DivisionByZeroGivesInfinities) {
    const Vec3 q = make(1, -1, 0) / 0.0;
    EXPECT_EQ(q.get(0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(q.get(1), -std::numeric_limits<float>::infinity());
    // 0 / 0 gives NaN under IEEE arithmetic, not infinity.
    EXPECT_TRUE(std::isnan(q.get(2)));
}

TEST(Vector, MagnitudeDistanceAndDirection) {
    EXPECT_FLOAT_EQ(make(1, 2, 2).getMagnitude(), 3);
    EXPECT_FLOAT_EQ(make(1, 2, 2).getDistanceTo(Vec3()), 3);
    EXPECT_FLOAT_EQ(make(4, 6, 1).getDistanceTo(make(1, 2, 1)), 5);
    // Direction uses only x and y, in degrees, with 0 for the zero vector. For example, (-1, 0, 5)
    // gives 180.00000307, and the excess over 180 comes from the pi used in the conversion.
    EXPECT_EQ(Vec3().getDirection(), 0);
    EXPECT_NEAR(make(0, 1, 0).getDirection(), 90.0000015, 1e-6);
    EXPECT_NEAR(make(-1, 0, 5).getDirection(), 180.00000307, 1e-8);
    EXPECT_NEAR(make(1, -1, 0).getDirection(), -45.00000077, 1e-8);
}

TEST(VecPosition, HoldsThreeDoublesWithTheSameHandleSemantics) {
    VecPosition p(0.1, -0.2, 0.23);
    EXPECT_EQ(p.get(0), 0.1);
    EXPECT_EQ(p.get(1), -0.2);
    EXPECT_EQ(p.get(2), 0.23);
    VecPosition shared(p);
    shared.set(0, 1.5);
    EXPECT_EQ(p.get(0), 1.5);
    VecPosition other(0, 0, 0);
    // Assignment between VecPositions copies values, so other stays separate from p.
    other = p;
    other.set(1, 9);
    EXPECT_EQ(p.get(1), -0.2);
    const Vector<double, 3> sum = p + other;
    // Worked: (1.5, -0.2, 0.23) + (1.5, 9, 0.23) = (3, 8.8, 0.46).
    other = sum;  // from a plain vector: values copied
    EXPECT_EQ(other.get(0), 3.0);
    EXPECT_EQ(other.get(1), -0.2 + 9);
}

TEST(Sign, ZeroNegativePositiveAndNaN) {
    EXPECT_EQ(sign(0), 0);
    EXPECT_EQ(sign(-0.0), 0);
    EXPECT_EQ(sign(-0.2), -1);
    EXPECT_EQ(sign(7), 1);
    EXPECT_EQ(sign(1e-300), 1);
    EXPECT_EQ(sign(-std::numeric_limits<double>::infinity()), -1);
    // NaN gives 0, as do both signed zeros.
    EXPECT_EQ(sign(std::nan("")), 0);
}

}  // namespace
