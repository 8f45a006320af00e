// The kicks.conf reader, on the shipped file and on copies of it with one fault each (made by
// editing the shipped text, so the tests follow the settings as they change).
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Kicks/KickParameters.h"
#include "TempFolder.h"
#include "support/WalkFile.h"

namespace {

// `CONFIG_DIR` comes from the build, so the tests read the same kicks.conf the robot ships with.
const std::string kShipped = std::string(CONFIG_DIR) + "/kicks.conf";

// Parameters no file sets: every value 1234.5, so that a changed one shows.
KickParameters sentinel() {
    // Every posture slot is filled, including slots beyond `postures`, along with all four gains
    // of both kicks and every reach row.
    KickParameters p;
    for (KickSequence* s : {&p.longKick, &p.shortKick}) {
        for (KickPosture& posture : s->posture) {
            posture.duration = 1234.5;
            for (double& v : posture.kickLeg) v = 1234.5;
            for (double& v : posture.standLeg) v = 1234.5;
            for (double& v : posture.kickArm) v = 1234.5;
            for (double& v : posture.standArm) v = 1234.5;
        }
        s->ankle_pitch_gain = s->ankle_roll_gain = s->hip_roll_gain = s->joint_gain = 1234.5;
    }
    for (double& v : p.longReach.metres) v = 1234.5;
    return p;
}

// How many values of the kicks' postures and gains still hold the sentinel's 1234.5.
int sentinelValuesLeft(const KickParameters& p) {
    // Only the postures in use, indices 0 to `postures` - 1, are counted, so unused slots keep the
    // sentinel without failing anything. Each comparison adds 1 or 0 to the count.
    int left = 0;
    for (const KickSequence* s : {&p.longKick, &p.shortKick}) {
        for (int k = 0; k < s->postures; ++k) {
            const KickPosture& q = s->posture[k];
            // The exact comparison holds because 1234.5 is exactly representable in binary and is
            // copied without arithmetic.
            left += q.duration == 1234.5;
            for (double v : q.kickLeg) left += v == 1234.5;
            for (double v : q.standLeg) left += v == 1234.5;
            for (double v : q.kickArm) left += v == 1234.5;
            for (double v : q.standArm) left += v == 1234.5;
        }
        for (double v : {s->ankle_pitch_gain, s->ankle_roll_gain, s->hip_roll_gain, s->joint_gain})
            left += v == 1234.5;
    }
    for (double v : p.longReach.metres) left += v == 1234.5;
    return left;
}

// Writes both parameter sets as text and compares the strings. The text covers the posture counts,
// the gains, every posture slot (used or not) and the reach table, so any changed field differs.
bool same(const KickParameters& a, const KickParameters& b) {
    std::ostringstream x, y;
    for (const KickParameters* p : {&a, &b}) {
        // The stream is picked by address, so `a` and `b` each write into their own stream.
        std::ostringstream& out = p == &a ? x : y;
        for (const KickSequence* s : {&p->longKick, &p->shortKick}) {
            out << s->postures << ' ' << s->ankle_pitch_gain << ' ' << s->ankle_roll_gain << ' '
                << s->hip_roll_gain << ' ' << s->joint_gain << ';';
            for (const KickPosture& q : s->posture) {
                out << q.duration;
                for (double v : q.kickLeg) out << ' ' << v;
                for (double v : q.standLeg) out << ' ' << v;
                for (double v : q.kickArm) out << ' ' << v;
                for (double v : q.standArm) out << ' ' << v;
                out << ';';
            }
        }
        for (double v : p->longReach.metres) out << ' ' << v;
    }
    return x.str() == y.str();
}

TEST(KickParameters, ShippedPosturesLieWithinTheirJointsRanges) {
    KickParameters p = sentinel();
    std::string error;
    // Reading over the sentinel makes any value the file fails to set stay visible as 1234.5.
    ASSERT_TRUE(readKickParameters(kShipped, p, error)) << error;
    // An empty string from `checkKickParameters` means it found no problem.
    EXPECT_EQ(checkKickParameters(p), "");
    for (const KickSequence* s : {&p.longKick, &p.shortKick}) {
        ASSERT_GT(s->postures, 2);
        for (int k = 0; k < s->postures; ++k) {
            const KickPosture& q = s->posture[k];
            EXPECT_GE(q.duration, 0.02) << "posture " << k;
            EXPECT_LE(q.duration, 3.0) << "posture " << k;
            for (int j = 0; j < kLegJoints; ++j) {
                // `true` selects the kicking leg's range and `false` the standing leg's.
                EXPECT_GE(q.kickLeg[j], kickLegJointMin(true, j)) << "posture " << k << " " << j;
                EXPECT_LE(q.kickLeg[j], kickLegJointMax(true, j)) << "posture " << k << " " << j;
                EXPECT_GE(q.standLeg[j], kickLegJointMin(false, j)) << "posture " << k << " " << j;
                EXPECT_LE(q.standLeg[j], kickLegJointMax(false, j)) << "posture " << k << " " << j;
            }
            for (int j = 0; j < kArmJoints; ++j) {
                EXPECT_GE(q.kickArm[j], kickArmJointMin(true, j));
                EXPECT_LE(q.kickArm[j], kickArmJointMax(true, j));
                EXPECT_GE(q.standArm[j], kickArmJointMin(false, j));
                EXPECT_LE(q.standArm[j], kickArmJointMax(false, j));
            }
        }
    }
    // Every value of every posture was read: none is left of the sentinel.
    EXPECT_EQ(sentinelValuesLeft(p), 0);
    // The mirrored roll ranges are the same: a left-leg kick is within range as well.
    for (int j : {kHipRoll, kAnkleRoll}) {
        // The roll ranges are each other's negatives. The standing hip roll's -25 to 45 from the
        // fault table implies -45 to 25 for the kicking leg, so negating a roll for the mirrored
        // kick keeps it in range.
        EXPECT_EQ(kickLegJointMin(true, j), -kickLegJointMax(false, j));
        EXPECT_EQ(kickLegJointMax(true, j), -kickLegJointMin(false, j));
    }
}

// A missing file is not an error: the result is `Absent` with no message and the old parameters
// untouched. The shipped file then loads as `Read`.
TEST(KickParameters, AbsentFileKeepsTheOlderKick) {
    TempFolder folder;
    KickParameters p = sentinel();
    const KickParameters before = p;
    std::string error;
    EXPECT_EQ(loadKickFile(folder.path + "/kicks.conf", p, error), KickFile::Absent);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(same(p, before));
    EXPECT_EQ(loadKickFile(kShipped, p, error), KickFile::Read);
}

// One broken copy of the shipped file, together with the message its reading must give.
struct Fault {
    const char* label;
    const char* setting;  // whose line is replaced ("" for none)
    const char* line;     // by this
    const char* named;    // the message names this
    bool namesLine;       // and the line of `setting`
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.label; }

class KickParametersFault : public ::testing::TestWithParam<Fault> {};

TEST_P(KickParametersFault, IsRefusedWithOneLineNamingFileLineAndValue) {
    const Fault& fault = GetParam();
    int lineNumber = 0;
    // Replaces the line that sets `fault.setting` with `fault.line` and reports that line's
    // number. An empty replacement deletes the setting, and a number of 0 means the shipped file
    // never sets it.
    std::string text = walkFileWith(kShipped, fault.setting, fault.line, lineNumber);
    ASSERT_GT(lineNumber, 0) << "the shipped kicks.conf sets no " << fault.setting;
    TempFolder folder;
    const std::string path = folder.write("kicks.conf", text);
    const KickParameters before = sentinel();
    // `p` starts equal to `before`, so the check below shows that a refused file changes nothing.
    KickParameters p = before;
    std::string error;
    EXPECT_FALSE(readKickParameters(path, p, error));
    EXPECT_TRUE(same(p, before)) << "the parameters were changed";
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // `rfind(x, 0) == 0` tests that the message begins with "path:".
    EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
    EXPECT_NE(error.find(fault.named), std::string::npos) << error;
    if (fault.namesLine) {
        // For a fault tied to a line, the line number must follow the path, as in "path:12:".
        EXPECT_EQ(error.rfind(path + ":" + std::to_string(lineNumber) + ":", 0), 0u) << error;
    }
    KickParameters q = before;
    std::string loaderError;
    // The loader must classify the file as `Faulty` and give the same message the reader gave.
    EXPECT_EQ(loadKickFile(path, q, loaderError), KickFile::Faulty);
    EXPECT_EQ(loaderError, error);
}

// Each row's expected message quotes the range the reader enforces, for example -130 to 1 for the
// kicking knee. The "repeated" row sets `long.swing.duration` a second time where
// `long.follow.duration` stood, and the message expected is the repeat on that line, not the
// follow duration's absence.
INSTANTIATE_TEST_SUITE_P(
    Table, KickParametersFault,
    ::testing::Values(
        Fault{"missing", "long.swing.duration", "", "'long.swing.duration' is missing", false},
        Fault{"unknown", "short.strike.kick_knee", "short.strike.kick_kne -10",
              "unknown setting 'short.strike.kick_kne'", true},
        Fault{"repeated", "long.follow.duration", "long.swing.duration 0.1",
              "long.swing.duration: already set on line", true},
        Fault{"knee beyond its range", "long.swing.kick_knee", "long.swing.kick_knee -140",
              "long.swing.kick_knee: -140 is outside -130 to 1", true},
        Fault{"left hip roll beyond its range", "long.shift.stand_hip_roll",
              "long.shift.stand_hip_roll -30",
              "long.shift.stand_hip_roll: -30 is outside -25 to 45", true},
        Fault{"arm roll beyond its range", "short.draw.kick_arm_roll", "short.draw.kick_arm_roll 5",
              "short.draw.kick_arm_roll: 5 is outside -95 to 1", true},
        Fault{"negative duration", "long.draw.duration", "long.draw.duration -0.1",
              "long.draw.duration: -0.1 is outside 0.02 to 3", true},
        Fault{"not a number", "short.joint_gain", "short.joint_gain fast",
              "short.joint_gain: 'fast' is not a number", true},
        Fault{"not finite", "long.ankle_roll_gain", "long.ankle_roll_gain nan",
              "'nan' is not a number", true},
        Fault{"value missing", "long.lift.kick_hip_pitch", "long.lift.kick_hip_pitch",
              "long.lift.kick_hip_pitch: the value is missing", true},
        Fault{"two values", "long.settle.stand_knee", "long.settle.stand_knee -30 -20",
              "unexpected '-20' after the value", true},
        Fault{"the new posture missing", "long.rise.kick_knee", "",
              "'long.rise.kick_knee' is missing", false},
        Fault{"a reach missing", "long.reach_50", "", "'long.reach_50' is missing", false},
        Fault{"a reach negative", "long.reach_20", "long.reach_20 -1",
              "long.reach_20: -1 is outside 0 to 30", true}));

// The shipped text without the lines whose setting starts with one of `prefixes`: a kicks.conf
// as it was written before those settings existed.
std::string shippedWithout(std::initializer_list<const char*> prefixes) {
    // Reads the shipped file line by line and keeps every line that does not begin with one of the
    // prefixes.
    std::ifstream in(kShipped);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        bool dropped = false;
        // `rfind(prefix, 0) == 0` means "begins with"; once a line is dropped, the remaining
        // prefixes are not tested.
        for (const char* prefix : prefixes) dropped = dropped || line.rfind(prefix, 0) == 0;
        // `getline` strips the newline, so it is put back to keep the lines apart.
        if (!dropped) text += line + "\n";
    }
    return text;
}

// Without the rise settings, the reader must still build the long kick's rise posture from the
// neighbouring postures, and without the reach settings the reach table must be all zeros. Both
// results must pass `checkKickParameters`.
TEST(KickParameters, FileWithoutTheRiseOrTheReachesPlaysItsStrikeAsWritten) {
    TempFolder folder;
    const std::string path =
        folder.write("kicks.conf", shippedWithout({"long.rise.", "long.reach_"}));
    KickParameters shipped, older = sentinel();
    std::string error;
    ASSERT_TRUE(readKickParameters(kShipped, shipped, error)) << error;
    ASSERT_TRUE(readKickParameters(path, older, error)) << error;
    // In the long kick, posture 3 is the swing, 4 the rise and 5 the follow-through.
    const KickPosture& swing = older.longKick.posture[3];
    const KickPosture& rise = older.longKick.posture[4];
    const KickPosture& follow = older.longKick.posture[5];
    // The foot rises half way to the follow-through in half its time, as the file's strike did.
    EXPECT_DOUBLE_EQ(follow.duration, shipped.longKick.posture[5].duration / 2);
    EXPECT_DOUBLE_EQ(rise.duration, follow.duration);
    for (int j = 0; j < kLegJoints; ++j) {
        EXPECT_DOUBLE_EQ(rise.kickLeg[j], (swing.kickLeg[j] + follow.kickLeg[j]) / 2) << j;
        EXPECT_DOUBLE_EQ(rise.standLeg[j], (swing.standLeg[j] + follow.standLeg[j]) / 2) << j;
    }
    for (int j = 0; j < kArmJoints; ++j)
        EXPECT_DOUBLE_EQ(rise.kickArm[j], (swing.kickArm[j] + follow.kickArm[j]) / 2) << j;
    // No table of reaches: every row is unmeasured rather than a stale value.
    for (double v : older.longReach.metres) EXPECT_EQ(v, 0);
    EXPECT_EQ(checkKickParameters(older), "");
    // Postures before the rise keep their times as read.
    EXPECT_EQ(older.longKick.posture[2].duration, shipped.longKick.posture[2].duration);
}

TEST(KickParameters, FolderOrUnreadableFileIsRefused) {
    TempFolder folder;
    KickParameters p = sentinel();
    const KickParameters before = p;
    std::string error;
    // A folder is refused with a message that names only the path, with no line number. The loader
    // then reports it as `Faulty`, and the parameters are left unchanged.
    EXPECT_FALSE(readKickParameters(folder.path, p, error));
    EXPECT_EQ(error, folder.path + ": is not a file");
    EXPECT_EQ(loadKickFile(folder.path, p, error), KickFile::Faulty);
    EXPECT_TRUE(same(p, before));
}

}  // namespace
