// Other robots from the vision's player entries, and teammates' messages from the hearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

namespace {

// A robot standing still at (1, 2), camera 0.5 m up, facing +x, head level: a direction straight
// ahead at distance d is the field point (1 + d, 2).
struct StandingObserver {
    // The observer's own pose is written directly and is not estimated from landmarks. The (time
    // (now 12.34)) in every message becomes seenAt and heard times, not the game time of 3.00.
    WorldModel wm;
    StandingObserver() {
        wm.teamName = "Blue";
        wm.AgentPos.setElements(1, 2, 0.5f);
    }
    // extra is placed between the game state and the vision, where the hearing tests put their
    // hear part.
    void see(const std::string& seeContents, const std::string& extra = "") {
        wm.update(
            "(time (now 12.34))(GS (t 3.00) (pm PlayOn))" + extra + "(See " + seeContents + ")", 0);
    }
};

// The head is level at 3 m, so it sits 0.5 m up, at (4, 2). The feet lie 3.05*sin(9.5°) ≈ 0.5 m
// below the camera, on the ground.
const char* const kStanding =
    "(P (team Blue) (id 4) (head (pol 3 0 0)) (rlowerarm (pol 3 2 -5)) (llowerarm (pol 3 -2 -5)) "
    "(rfoot (pol 3.05 1 -9.5)) (lfoot (pol 3.05 -1 -9.5)))";

// The Blue entry matches teamName and goes to teammates, indexed by id minus one. Red becomes the
// opponents' name. The Red head, 2 m away at 90 degrees left, lands at (1, 4).
TEST(Robots, PlayerEntriesBecomeTeammatesAndOpponentsOnTheField) {
    StandingObserver o;
    o.see(std::string(kStanding) + " (P (team Red) (id 9) (head (pol 2 90 0)))");
    const RobotSighting& mate = o.wm.teammates[3];
    ASSERT_TRUE(mate.known);
    EXPECT_NEAR(mate.x, 4.0, 0.1);
    EXPECT_NEAR(mate.y, 2.0, 0.1);
    EXPECT_FLOAT_EQ(mate.seenAt, 12.34f);
    EXPECT_FALSE(mate.fallen);
    const RobotSighting& opponent = o.wm.opponents[8];
    ASSERT_TRUE(opponent.known);
    EXPECT_NEAR(opponent.x, 1.0, 0.05);
    EXPECT_NEAR(opponent.y, 4.0, 0.05);
    EXPECT_EQ(o.wm.opponentName, "Red");
    for (int k = 0; k < kTeamSize; ++k) {
        if (k != 3) {
            EXPECT_FALSE(o.wm.teammates[k].known) << k + 1;
        }
        if (k != 8) {
            EXPECT_FALSE(o.wm.opponents[k].known) << k + 1;
        }
    }
}

// A robot counts as down when its head is near the ground. In the lying case the head is 0.5 -
// 3*sin(7°) ≈ 0.13 m up and the feet are about 0.01 m up. With only the head visible, its height
// alone decides: 3*sin(7.6°) ≈ 0.40, leaving about 0.10 m.
TEST(Robots, ARobotWithItsHeadAtItsFeetIsDown) {
    struct Case {
        const char* what;
        const char* entry;
        bool fallen;
    };
    const Case cases[] = {
        {"standing, feet in view", kStanding, false},
        {"lying, feet in view",
         "(P (team Blue) (id 4) (head (pol 3 0 -7)) (rfoot (pol 3.3 1 -8.5)) (lfoot (pol 3.3 -1 "
         "-8.5)))",
         true},
        {"lying, only the head in view (0.1 m above the ground)",
         "(P (team Blue) (id 4) (head (pol 3 0 -7.6)))", true},
        {"standing, only the head in view", "(P (team Blue) (id 4) (head (pol 3 0 0)))", false},
    };
    for (const Case& c : cases) {
        StandingObserver o;
        o.see(c.entry);
        ASSERT_TRUE(o.wm.teammates[3].known) << c.what;
        EXPECT_EQ(o.wm.teammates[3].fallen, c.fallen) << c.what;
    }
}

// Every entry here must leave every teammate and opponent slot unknown.
TEST(Robots, EntriesThatCannotBePlacedOrToldApartAreSkipped) {
    const char* const cases[] = {
        "(P (id 4) (head (pol 3 0 0)))",              // no team
        "(P (team) (id 4) (head (pol 3 0 0)))",       // empty team
        "(P (team Blue) (head (pol 3 0 0)))",         // no number
        "(P (team Blue) (id 0) (head (pol 3 0 0)))",  // number out of range
        "(P (team Blue) (id 10) (head (pol 3 0 0)))",
        "(P (team Blue) (id 4.5) (head (pol 3 0 0)))",
        "(P (team Blue) (id 3e9) (head (pol 3 0 0)))",  // beyond int's range
        "(P (team Blue) (id -1e20) (head (pol 3 0 0)))",
        "(P (team Blue) (id 4))",                        // no body part
        "(P (team Blue) (id 4) (head (pol nan 0 0)))",   // unreadable part
        "(P (team Blue) (id 4) (head (pol 1e30 0 0)))",  // beyond the field
        "(P (team Blue) (id 4) (head 3 0 0))",           // part without pol
        "(P (team Blue) (id x) (head (pol 3 0 0)))",
    };
    for (const char* entry : cases) {
        StandingObserver o;
        o.see(entry);
        for (int k = 0; k < kTeamSize; ++k) {
            EXPECT_FALSE(o.wm.teammates[k].known) << entry;
            EXPECT_FALSE(o.wm.opponents[k].known) << entry;
        }
    }
    // The vision shows the robot its own arms, as a teammate of its own number.
    StandingObserver self;
    self.wm.ownNumber = 4;
    self.see("(P (team Blue) (id 4) (rlowerarm (pol 0.2 -34 -30)) (llowerarm (pol 0.2 33 -30)))");
    EXPECT_FALSE(self.wm.teammates[3].known);
    // Once the opponents' name is known, a third team's robots are not taken for theirs.
    StandingObserver o;
    o.see("(P (team Red) (id 2) (head (pol 3 0 0))) (P (team Green) (id 3) (head (pol 3 0 0)))");
    EXPECT_TRUE(o.wm.opponents[1].known);
    EXPECT_FALSE(o.wm.opponents[2].known);
}

// A kept message is either labelled with the own team name or unlabelled. It needs a direction
// word other than "self" and exactly one text word of acceptable length. The time stored is the
// message's server time, not the 3.00 inside hear.
TEST(Hearing, OnlyTeammatesMessagesAreKeptWithTheTimeHeard) {
    struct Case {
        const char* what;
        const char* hear;
        const char* kept;  // null: nothing kept
    };
    const Case cases[] = {
        {"a teammate, labelled", "(hear Blue 3.00 -40.5 ABCDEF123456)", "ABCDEF123456"},
        {"unlabelled", "(hear 3.00 12 ABCDEF123456)", "ABCDEF123456"},
        {"the own message", "(hear Blue 3.00 self ABCDEF123456)", nullptr},
        {"an opponent", "(hear Red 3.00 10 ABCDEF123456)", nullptr},
        {"no text", "(hear Blue 3.00 10)", nullptr},
        {"too many parts", "(hear Blue 3.00 10 AB CD)", nullptr},
        {"too long to be ours", "(hear Blue 3.00 10 0123456789012345678901234567890123456789)",
         nullptr},
    };
    for (const Case& c : cases) {
        StandingObserver o;
        o.see("", c.hear);
        if (c.kept == nullptr) {
            EXPECT_EQ(o.wm.heardCount, 0) << c.what;
            continue;
        }
        ASSERT_EQ(o.wm.heardCount, 1) << c.what;
        EXPECT_EQ(std::string(o.wm.heard[0].text, o.wm.heard[0].length), c.kept) << c.what;
        EXPECT_FLOAT_EQ(o.wm.heard[0].at, 12.34f) << c.what;
    }
    // The next message without hearing clears what was heard.
    StandingObserver o;
    o.see("", "(hear Blue 3.00 10 ABCDEF123456)");
    o.see("");
    EXPECT_EQ(o.wm.heardCount, 0);
}

}  // namespace

namespace {

// A truth line: game time, then x y of the observer, its teammate and the opponent.
struct TruthRow {
    float t;
    float xy[6];
};

// Skips blank and '#' lines. A row is kept only if all seven numbers were read. A missing file
// gives an empty vector, which the size assertion in the test then catches.
std::vector<TruthRow> readTruth(const std::string& file) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + file);
    std::vector<TruthRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        TruthRow row;
        words >> row.t;
        for (float& v : row.xy) words >> v;
        if (words) rows.push_back(row);
    }
    return rows;
}

// Scans linearly, keeping the earlier row on a tie. Returns null for an empty list or when the
// nearest row is more than 0.03 s away.
const TruthRow* nearestRow(const std::vector<TruthRow>& rows, float t) {
    const TruthRow* best = nullptr;
    for (const TruthRow& row : rows)
        if (best == nullptr || std::fabs(row.t - t) < std::fabs(best->t - t)) best = &row;
    return best != nullptr && std::fabs(best->t - t) <= 0.03f ? best : nullptr;
}

// The vector is taken by value, so sorting leaves the caller's copy alone. An even count gives the
// upper middle. An empty list gives NaN, which fails any EXPECT_LT.
float median(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? NAN : values[values.size() / 2];
}

// Recorded on the real simulator: our player 8 at the kick-off and after, a teammate (9) and an
// opponent (9 of the other side) in view, and the teammates' and opponents' messages heard.
TEST(Robots, RecordedMessagesPlaceTheRobotsInViewWhereTheGroundTruthHasThem) {
    const std::vector<std::string> messages = wmtest::readMessages("robots_in_view.txt");
    const std::vector<TruthRow> truth = readTruth("robots_in_view_truth.txt");
    ASSERT_GT(messages.size(), 600u);
    ASSERT_GT(truth.size(), 150u);
    WorldModel wm;
    // With the team name and number set, own-team entries are teammates and the robot's own parts
    // are skipped.
    wm.teamName = "Moravelkin";
    wm.ownNumber = 8;
    std::vector<float> mateErrors, opponentErrors;
    int heard = 0;
    for (const std::string& message : messages) {
        wm.update(message, 0);
        // heardCount is cleared every message, so summing it counts each heard message once.
        heard += wm.heardCount;
        const TruthRow* row = nearestRow(truth, wm.Time);
        // Messages before kick-off, and times with no truth row within 0.03 s, are skipped.
        if (wm.Time <= 0 || row == nullptr) continue;
        const RobotSighting& mate = wm.teammates[8];
        const RobotSighting& opponent = wm.opponents[8];
        // Only a sighting made in this very message is scored. An older one would be compared
        // against a truth row of a later time.
        if (mate.known && mate.seenAt == wm.serverTime)
            mateErrors.push_back(std::hypot(mate.x - row->xy[2], mate.y - row->xy[3]));
        if (opponent.known && opponent.seenAt == wm.serverTime)
            opponentErrors.push_back(std::hypot(opponent.x - row->xy[4], opponent.y - row->xy[5]));
        for (int k = 0; k < kTeamSize; ++k) {
            if (k == 8) continue;
            EXPECT_FALSE(wm.teammates[k].known) << "teammate " << k + 1 << " was never in view";
            EXPECT_FALSE(wm.opponents[k].known) << "opponent " << k + 1 << " was never in view";
        }
        EXPECT_FALSE(mate.fallen) << "at " << wm.Time << ": the teammate stood throughout";
        EXPECT_FALSE(opponent.fallen) << "at " << wm.Time << ": the opponent stood throughout";
    }
    EXPECT_EQ(wm.opponentName, "MoravelkinR");
    EXPECT_GT(heard, 20) << "the teammate's messages";
    ASSERT_GT(mateErrors.size(), 40u);
    ASSERT_GT(opponentErrors.size(), 40u);
    // The median keeps a few badly placed sightings from failing the test.
    EXPECT_LT(median(mateErrors), 0.3f);
    EXPECT_LT(median(opponentErrors), 0.3f);
    std::printf(
        "median placement error: teammate %.3f m over %zu sightings, opponent %.3f m over %zu\n",
        median(mateErrors), mateErrors.size(), median(opponentErrors), opponentErrors.size());
}

}  // namespace
