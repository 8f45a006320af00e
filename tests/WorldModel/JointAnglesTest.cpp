/*
 * Tests how WorldModel::update turns joint percepts of the form "(HJ (n name) (ax angle))" into
 * the head, arm and leg angle arrays and the neck matrix. hj builds one percept, kSlots lists the
 * 22 joint names with their array index, and read maps a slot back to the array it should land in.
 * Each test feeds messages to a fresh WorldModel and checks every slot or the neck.
 */
#include <gtest/gtest.h>

#include <string>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::expectMatrix;

namespace {

// The angle is passed as text, so a test can send any atom after "ax".
std::string hj(const std::string& name, const std::string& angle) {
    return "(HJ (n " + name + ") (ax " + angle + "))";
}

// Every slot of the joint arrays, in a fixed order, with the joint name the server uses.
struct Slot {
    const char* name;
    int index;
};

// Dispatch looks only at the first one or two characters of the slot name; any name that is not
// head, left leg, right leg or left arm falls through to the right arm.
float read(WorldModel& wm, const Slot& slot) {
    if (slot.name[0] == 'h') return wm.head[slot.index];
    const std::string name = slot.name;
    if (name.compare(0, 2, "ll") == 0) return wm.leftleg[slot.index];
    if (name.compare(0, 2, "rl") == 0) return wm.rightleg[slot.index];
    if (name.compare(0, 2, "la") == 0) return wm.lefthand[slot.index];
    return wm.righthand[slot.index];
}

// Order matters: the first test gives the k-th entry the angle k+1.5, so "laj3" (position 4)
// expects 5.5.
const Slot kSlots[] = {
    {"hj1", 0},  {"hj2", 1},  {"laj1", 0}, {"laj2", 1}, {"laj3", 2}, {"laj4", 3},
    {"raj1", 0}, {"raj2", 1}, {"raj3", 2}, {"raj4", 3}, {"llj1", 0}, {"llj2", 1},
    {"llj3", 2}, {"llj4", 3}, {"llj5", 4}, {"llj6", 5}, {"rlj1", 0}, {"rlj2", 1},
    {"rlj3", 2}, {"rlj4", 3}, {"rlj5", 4}, {"rlj6", 5},
};

}  // namespace

TEST(JointAngles, EveryServerJointNameFillsItsOwnSlot) {
    std::string message;
    // A distinct angle per slot catches two names writing the same slot.
    for (int k = 0; k < 22; ++k) message += hj(kSlots[k].name, std::to_string(k + 1) + ".5");
    WorldModel wm;
    EXPECT_TRUE(wm.update(message, 0));
    for (int k = 0; k < 22; ++k) EXPECT_EQ(read(wm, kSlots[k]), k + 1.5f) << kSlots[k].name;
}

TEST(JointAngles, NamesAreDecodedByTheirCharactersOnly) {
    struct Case {
        const char* name;
        const char* target;  // slot name of kSlots, or "" when the percept is ignored
    };
    // The cases show decoding by fixed character positions: "hx1" still reaches hj1 and trailing
    // text is ignored, while out-of-range digits, a wrong or upper-case first letter, or a
    // too-short name are dropped.
    const Case cases[] = {
        {"hx1", "hj1"},       {"hj2extra", "hj2"}, {"hj3", ""},  {"hj", ""},   {"lxj1", ""},
        {"llx6", "llj6"},     {"lla2", "llj2"},    {"llj7", ""}, {"llj0", ""}, {"raj5", ""},
        {"rax4", "raj4"},     {"xlj1", ""},        {"laj", ""},  {"", ""},     {"Hj1", ""},
        {"rlj1more", "rlj1"},
    };
    for (const Case& c : cases) {
        WorldModel wm;
        wm.update(hj(c.name, "42"), 0);
        for (const Slot& slot : kSlots) {
            // Only the target slot may hold 42; every other slot keeps its initial 0.
            const float expected = std::string(c.target) == slot.name ? 42.0f : 0.0f;
            EXPECT_EQ(read(wm, slot), expected) << "name '" << c.name << "', slot " << slot.name;
        }
    }
}

TEST(JointAngles, LastPerceptForAJointWins) {
    WorldModel wm;
    // Percepts are applied in message order, so the second llj3 overwrites the first while rlj3 is
    // untouched.
    wm.update(hj("llj3", "10") + hj("rlj3", "5") + hj("llj3", "-20"), 0);
    EXPECT_EQ(wm.leftleg[2], -20);
    EXPECT_EQ(wm.rightleg[2], 5);
}

TEST(JointAngles, MissingPartsOfAPercept) {
    WorldModel wm;
    wm.update(hj("llj1", "7") + hj("llj2", "8") + hj("llj3", "9") + hj("llj4", "10"), 0);
    // No "ax": skipped, the angle stays. "ax" without an atom or with text: 0. No "n": ignored.
    wm.update("(HJ (n llj1))(HJ (n llj2) (ax))(HJ (n llj3) (ax abc))(HJ (ax 5))", 0);
    EXPECT_EQ(wm.leftleg[0], 7);
    EXPECT_EQ(wm.leftleg[1], 0);
    EXPECT_EQ(wm.leftleg[2], 0);
    // llj4 is absent from the second message, so it keeps 10.
    EXPECT_EQ(wm.leftleg[3], 10);
}

TEST(JointAngles, NeckFollowsTheHeadAngles) {
    WorldModel wm;
    wm.update(hj("hj1", "90") + hj("hj2", "0"), 0);
    expectMatrix(wm.neck, wmtest::kRz90, 1e-6);
    // Tilting the head down by 30 degrees turns it by -30 about y.
    wm.update(hj("hj1", "0") + hj("hj2", "30"), 0);
    // A rounded pi is close enough for the 1e-6 tolerance.
    const float c = std::cos(30 * 3.1415926 / 180);
    const float s = std::sin(30 * 3.1415926 / 180);
    expectMatrix(wm.neck, {c, 0, -s, 0, 1, 0, s, 0, c}, 1e-6);
    // Without head percepts the angles and the neck stay.
    wm.update("", 0);
    expectMatrix(wm.neck, {c, 0, -s, 0, 1, 0, s, 0, c}, 1e-6);
}
