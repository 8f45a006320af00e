// The whole agent cycle against damaged server messages. Recorded messages, with every play
// mode written in and damaged by a seeded generator (bad numbers, cut texts, broken grouping,
// garbage bytes, wild joint angles, falls in every direction, a ball at the feet or far away),
// are served to a Player cycle by cycle. Whatever arrives, each message must be answered with
// exactly one well-formed effector message whose numbers are finite and whose joint speeds stay
// within +-6, and the agent's own position and the ball's must stay finite: one NaN there would
// freeze the player for the rest of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Agent/Player.h"
#include "ScriptedConnection.h"
#include "TempFolder.h"
#include "Utilities/Types.h"
#include "WorldModel/WorldModel.h"
#include "support/CaptureFile.h"
#include "support/CaptureStream.h"

namespace {

const double kMaxSpeed = 6;

// Numbers the server must never send, and some it could: all are read by the agent's number
// conversion, which takes anything strtod takes. Those before kFirstHugeNumber are no finite
// float at all, or small: the agent ignores them or they move it a little. Those after are
// finite and huge: they can throw the agent's picture of the field far off for a long while.
const char* const kBadNumbers[] = {"nan",
                                   "-nan",
                                   "NAN",
                                   "nan(0x1)",
                                   "inf",
                                   "-inf",
                                   "infinity",
                                   "-INF",
                                   "1e39",
                                   "-1e39",
                                   "1e400",
                                   "1e308",
                                   "-1e308",
                                   "-0x1p200",
                                   "1e-45",
                                   "-1e-300",
                                   "1e-320",
                                   "4e-39",
                                   "1e",
                                   "-",
                                   ".",
                                   "--1",
                                   "1e+",
                                   "0",
                                   "-0",
                                   "1e30",
                                   "-1e30",
                                   "3.4e38",
                                   "-3.4e38",
                                   "0x1p127",
                                   "99999999999999999999999999",
                                   "-7.5e3"};
const std::size_t kFirstHugeNumber = 25;

// The effector's joint names in the order they are sent.
const char* const kJointNames[22] = {"lae1", "lae2", "lae3", "lae4", "rae1", "rae2", "rae3", "rae4",
                                     "rle1", "rle2", "rle3", "rle4", "rle5", "rle6", "lle1", "lle2",
                                     "lle3", "lle4", "lle5", "lle6", "he1",  "he2"};

// Reads one "(name v v ...)" group at `at` with exactly `values` numbers. Empty when well-formed
// with finite numbers (then `at` is moved past it and the numbers stored), else what is wrong.
std::string readGroup(const std::string& text, std::size_t& at, const std::string& name, int values,
                      std::vector<double>& numbers) {
    const std::string head = "(" + name;
    if (text.compare(at, head.size(), head) != 0)
        return "expected \"" + head + "\" at " + std::to_string(at);
    std::size_t p = at + head.size();
    numbers.clear();
    for (int k = 0; k < values; ++k) {
        if (p >= text.size() || text[p] != ' ') return "no space before value of " + name;
        ++p;
        std::size_t end = text.find_first_of(" ()", p);
        if (end == std::string::npos) return "unterminated group " + name;
        const std::string token = text.substr(p, end - p);
        char* stop = nullptr;
        const double v = std::strtod(token.c_str(), &stop);
        if (token.empty() || *stop != '\0') return "not a number in " + name + ": " + token;
        if (!std::isfinite(v)) return "not finite in " + name + ": " + token;
        numbers.push_back(v);
        p = end;
    }
    if (p >= text.size() || text[p] != ')') return "group " + name + " not closed";
    at = p + 1;
    return "";
}

// Empty when `text` is one well-formed effector message: an optional "(beam x y r)", then the
// 22 joint speeds in their fixed order, every number finite and every speed within +-6. The
// speeds are stored in `speeds`.
std::string effectorProblem(const std::string& text, bool& hasBeam, std::vector<double>& speeds) {
    std::size_t at = 0;
    std::vector<double> numbers;
    hasBeam = text.compare(0, 6, "(beam ") == 0;
    if (hasBeam) {
        std::string problem = readGroup(text, at, "beam", 3, numbers);
        if (!problem.empty()) return problem;
    }
    speeds.clear();
    for (const char* name : kJointNames) {
        std::string problem = readGroup(text, at, name, 1, numbers);
        if (!problem.empty()) return problem;
        if (std::fabs(numbers[0]) > kMaxSpeed) return std::string("speed beyond 6 in ") + name;
        speeds.push_back(numbers[0]);
    }
    if (at != text.size()) return "text after the last joint";
    return "";
}

bool isFinite3(const Vector<float, 3>& v) {
    return std::isfinite(v.get(0)) && std::isfinite(v.get(1)) && std::isfinite(v.get(2));
}

// A deterministic damage generator. Only the raw engine output is used (never the standard
// distributions, whose results differ between libraries), so every build sees the same damage.
class Damage {
  public:
    explicit Damage(std::uint32_t seed) : engine(seed) {}

    std::size_t below(std::size_t n) { return n == 0 ? 0 : engine() % n; }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    // A value in [lo, hi] with three decimals.
    double between(double lo, double hi) { return lo + (hi - lo) * (below(1000001) / 1e6); }

    const char* badNumber() {
        return kBadNumbers[below(mild ? kFirstHugeNumber : sizeof(kBadNumbers) / sizeof(char*))];
    }

    // One or more kinds of damage applied to a message. `keepOnField` leaves out the huge
    // finite readings, which would throw the agent's position far off the field for hundreds of
    // cycles, where a stretch is to exercise the play near the ball.
    std::string apply(std::string m, bool keepOnField = false) {
        mild = keepOnField;
        switch (below(mild ? 11 : 13)) {
            case 0:
            case 1:
                return replaceNumbers(std::move(m), 1 + below(6));
            case 2:
                return replaceNumbers(std::move(m), 1000);  // every number bad
            case 3:
                return m.substr(0, below(m.size() + 1));  // cut off
            case 4:
                return editParentheses(std::move(m), false);
            case 5:
                return editParentheses(std::move(m), true);
            case 6:
                return "";
            case 7:
                return wildJoints(std::move(m));
            case 8:
                return garbageBytes(std::move(m));
            case 9:
                return replaceNumbers(editParentheses(std::move(m), chance(50)), 1 + below(4));
            case 10:
                return oddStructure(std::move(m));
            case 11:
                return farVision(std::move(m));
            default:
                return withBall(std::move(m), chance(50));
        }
    }

    // Replaces `count` numbers (all of them when there are fewer) with bad ones.
    std::string replaceNumbers(std::string m, std::size_t count) {
        std::vector<std::pair<std::size_t, std::size_t>> spans = numberSpans(m);
        if (count >= spans.size()) {
            for (std::size_t k = spans.size(); k-- > 0;) replaceSpan(m, spans[k], badNumber());
            return m;
        }
        for (std::size_t n = 0; n < count; ++n) {
            std::vector<std::pair<std::size_t, std::size_t>> now = numberSpans(m);
            if (now.empty()) break;
            replaceSpan(m, now[below(now.size())], badNumber());
        }
        return m;
    }

    // Drops or duplicates one to three parentheses.
    std::string editParentheses(std::string m, bool duplicate) {
        for (std::size_t n = 1 + below(3); n > 0; --n) {
            std::vector<std::size_t> at;
            for (std::size_t k = 0; k < m.size(); ++k)
                if (m[k] == '(' || m[k] == ')') at.push_back(k);
            if (at.empty()) break;
            std::size_t k = at[below(at.size())];
            if (duplicate)
                m.insert(k, 1, m[k]);
            else
                m.erase(k, 1);
        }
        return m;
    }

    // Every joint angle jumps far from the last one.
    std::string wildJoints(std::string m) {
        static const char* const extremes[] = {"1e30", "-1e30", "3.4e38", "-3.4e38", "1e-40"};
        std::size_t at = 0;
        while ((at = m.find("(ax ", at)) != std::string::npos) {
            at += 4;
            std::size_t end = m.find(')', at);
            if (end == std::string::npos) break;
            std::string value =
                chance(20) ? extremes[below(5)] : std::to_string(between(-20000, 20000));
            m.replace(at, end - at, value);
        }
        return m;
    }

    // Overwrites a few bytes with arbitrary ones, NUL and non-ASCII included.
    std::string garbageBytes(std::string m) {
        if (m.empty()) return m;
        for (std::size_t n = 1 + below(8); n > 0; --n) m[below(m.size())] = char(below(256));
        return m;
    }

    // Everything in view at one huge (or tiny) distance, directions as recorded: finite readings
    // whose sums overflow.
    std::string farVision(std::string m) {
        static const char* const distances[] = {"1e20", "1e30", "1e37", "3.4e38", "1e-30"};
        const char* distance = distances[below(5)];
        std::size_t at = 0;
        while ((at = m.find("(pol ", at)) != std::string::npos) {
            at += 5;
            const std::size_t end = m.find_first_of(" ()", at);
            if (end == std::string::npos) break;
            m.replace(at, end - at, distance);
        }
        return m;
    }

    // Structures the server never sends: unknown or empty play modes, stray atoms, empty groups,
    // nesting beyond what the reader builds, a percept repeated.
    std::string oddStructure(std::string m) {
        switch (below(6)) {
            case 0:
                return rewriteMode(m, chance(50) ? "" : "Penalty_Shootout");
            case 1:
                return "()" + m + ") stray (";
            case 2:
                return std::string(200, '(') + m + std::string(200, ')');
            case 3:
                return m + m;  // every percept twice
            case 4:
                return "(GS (pm PlayOn) (t)) (ACC (n torso) (a)) (HJ (n)) (HJ (ax 5)) (See (B))"
                       "(HJ (n raj0) (ax 5))(HJ (n llj7) (ax 5))(HJ (n hj3) (ax 5))(HJ (n r) (ax "
                       "5))"
                       "(HJ (n llj) (ax 5))(HJ (n rlj-1) (ax 5))(HJ (ax 5) (n hj1))(GYR (rt 1 2 "
                       "3))";
            default:
                return "(See (B (pol 1 2 3)) (F1L (pol)) (G2R (pol nan 1 2)) (F2R x y z))" + m;
        }
    }

    // A ball reading very close (at the feet) or far away (within the 100 m beyond which a
    // sighting counts as damage, or at 1e30), anywhere around the robot.
    std::string ballReading(bool close) {
        std::ostringstream pol;
        if (close)
            pol << "(pol " << between(0, 0.3) << " " << between(-180, 180) << " " << between(-90, 0)
                << ")";
        else
            pol << "(pol " << (chance(50) ? between(30, 95) : 1e30) << " " << between(-180, 180)
                << " " << between(-90, 90) << ")";
        return pol.str();
    }

    std::string withBall(std::string m, bool close) {
        return withBallReading(m, ballReading(close));
    }

    // Puts the ball reading `pol` into the vision percept, adding one where there is none.
    static std::string withBallReading(std::string m, const std::string& pol) {
        std::size_t b = m.find("(B (pol ");
        if (b != std::string::npos) {
            std::size_t end = m.find(')', b + 3);
            if (end != std::string::npos) {
                m.replace(b + 3, end - (b + 3) + 1, pol);
                return m;
            }
        }
        return m + "(See (B " + pol + "))";
    }

    static std::string rewriteMode(std::string m, const std::string& mode) {
        std::size_t at = m.find("(pm ");
        if (at == std::string::npos) return m;
        std::size_t end = m.find(')', at);
        if (end == std::string::npos) return m;
        m.replace(at, end - at + 1, mode.empty() ? "(pm)" : "(pm " + mode + ")");
        return m;
    }

  private:
    // Begin and length of every number token: a run of characters other than space and
    // parentheses that starts with a digit, a sign or a point.
    static std::vector<std::pair<std::size_t, std::size_t>> numberSpans(const std::string& m) {
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        std::size_t k = 0;
        while (k < m.size()) {
            if (m[k] == ' ' || m[k] == '(' || m[k] == ')') {
                ++k;
                continue;
            }
            std::size_t end = m.find_first_of(" ()", k);
            if (end == std::string::npos) end = m.size();
            const char c = m[k];
            if ((c >= '0' && c <= '9') || c == '-' || c == '.') spans.push_back({k, end - k});
            k = end;
        }
        return spans;
    }

    static void replaceSpan(std::string& m, std::pair<std::size_t, std::size_t> span,
                            const char* with) {
        m.replace(span.first, span.second, with);
    }

    std::mt19937 engine;
    bool mild = false;
};

// Sets the accelerometer reading of a message (the robot lying in some direction, or upright).
std::string withAcceleration(std::string m, double x, double y, double z) {
    std::size_t at = m.find("(ACC (n torso) (a ");
    if (at == std::string::npos) return m;
    at += 18;
    std::size_t end = m.find(')', at);
    if (end == std::string::npos) return m;
    std::ostringstream a;
    a << x << " " << y << " " << z;
    m.replace(at, end - at, a.str());
    return m;
}

// A robot without a server whose joints follow the commands, so that the skills move on through
// their phases as on a real robot: a speed sent in one cycle shows in the perceived angle of the
// next-but-one message (as in SkillTestBody.h).
class SimulatedJoints {
  public:
    // Takes the speeds of one effector message, in the order of kJointNames.
    void command(const std::vector<double>& speeds) {
        for (std::size_t k = 0; k < speeds.size() && k < 22; ++k) {
            angle[k] += pending[k];
            pending[k] = speeds[k];
        }
    }

    // Writes the angles into every "(HJ (n name) (ax value))" of a recorded message.
    std::string into(std::string m) const {
        std::size_t at = 0;
        while ((at = m.find("(HJ (n ", at)) != std::string::npos) {
            at += 7;
            const std::size_t nameEnd = m.find(')', at);
            if (nameEnd == std::string::npos) break;
            const int k = slot(m.substr(at, nameEnd - at));
            const std::size_t value = m.find("(ax ", nameEnd);
            const std::size_t valueEnd = value == std::string::npos ? value : m.find(')', value);
            if (k < 0 || valueEnd == std::string::npos) continue;
            std::ostringstream text;
            text << angle[k];
            m.replace(value + 4, valueEnd - value - 4, text.str());
        }
        return m;
    }

  private:
    // The effector name's index for a perceived joint name: "laj1" is driven by "lae1", "hj1"
    // by "he1".
    static int slot(std::string name) {
        const std::size_t j = name.find('j');
        if (j == std::string::npos) return -1;
        name[j] = 'e';
        for (int k = 0; k < 22; ++k)
            if (name == kJointNames[k]) return k;
        return -1;
    }

    double angle[22] = {};
    double pending[22] = {};
};

// One cycle of a player's script: which recorded message is served, and how it is changed.
struct Step {
    std::string mode;   // written into the play-mode group
    const double* acc;  // the accelerometer reading written in; null keeps the recorded one
    enum Ball { Recorded, AtFeet, Racing, Anywhere } ball;  // the ball reading written in
    int damagePercent;  // the chance that the message is also damaged
    bool keepOnField;   // no damage that throws the agent's position far off the field
};

// A player's script. First, with no damage that throws the agent's picture far off (which
// takes hundreds of cycles to wear off), what needs a sound picture: placement, the ball at the
// feet, the ball racing past behind, a set piece, and a fall in each of the four directions
// followed by the getting up. Then, with any damage, a pass through every play mode (and two the
// server never sends) in an order of its own, and the ball anywhere near or far.
std::vector<Step> makeScript(int number, Damage& damage) {
    // The filtered acceleration must stay beyond 7.5 for several cycles before a fall is noted.
    static const double falls[4][3] = {
        {0, -9.8, 0.5}, {0, 9.8, 0.5}, {9.8, 0, 0.5}, {-9.8, 0, 0.5}};
    static const double upright[3] = {0, 0, 9.81};

    std::vector<Step> script;
    // Before kick-off the ball races behind the player, so that the goalkeeper has a ball to
    // track as play begins.
    for (int k = 0; k < 40; ++k)
        script.push_back({"BeforeKickOff", nullptr, Step::Racing, 30, true});
    // The ball stays in one place for long enough that the smoothed position settles there and
    // the ball play runs.
    for (int k = 0; k < 600; ++k) script.push_back({"PlayOn", upright, Step::AtFeet, 20, true});
    // The ball seen jumping back and forth a few metres behind, which the goalkeeper tracks
    // (these recordings stand at midfield: a ball there is no shot at its goal to dive at).
    for (int k = 0; k < 150; ++k) script.push_back({"PlayOn", upright, Step::Racing, 20, true});
    // A set piece long enough for its kick to run.
    for (int k = 0; k < 300; ++k)
        script.push_back({"free_kick_left", upright, Step::AtFeet, 20, true});
    for (int f = 0; f < 4; ++f) {
        for (int k = 0; k < 30; ++k)
            script.push_back({"PlayOn", falls[(f + number) % 4], Step::Recorded, 15, true});
        for (int k = 0; k < 300; ++k)
            script.push_back({"PlayOn", upright, Step::Recorded, 25, true});
    }

    std::vector<std::string> modes(PlayModeNames, PlayModeNames + 18);
    modes.push_back("Penalty_Shootout");  // unknown: reads as illegal
    modes.push_back("");                  // a play-mode group without a name
    for (std::size_t k = modes.size(); k > 1; --k) std::swap(modes[k - 1], modes[damage.below(k)]);
    for (const std::string& mode : modes)
        for (int k = 0; k < 40; ++k) script.push_back({mode, nullptr, Step::Recorded, 55, false});
    for (int k = 0; k < 90; ++k) script.push_back({"PlayOn", upright, Step::Anywhere, 30, false});
    // The very first message is whole so that the side is known.
    script.front().damagePercent = 0;
    return script;
}

// Builds the message of one step from a recorded one.
std::string makeMessage(std::string m, const Step& step, int number, const SimulatedJoints& robot,
                        Damage& damage) {
    // Even numbers play on the right: the landmark table is then mirrored.
    if (number % 2 == 0) {
        const std::size_t at = m.find("(team left)");
        if (at != std::string::npos) m.replace(at, 11, "(team right)");
    }
    m = robot.into(Damage::rewriteMode(m, step.mode));
    if (step.acc != nullptr) m = withAcceleration(m, step.acc[0], step.acc[1], step.acc[2]);
    switch (step.ball) {
        case Step::AtFeet:
            m = Damage::withBallReading(
                m, "(pol 0.2 " + std::to_string(damage.between(-3, 3)) + " -60)");
            break;
        case Step::Racing:
            m = Damage::withBallReading(m,
                                        damage.chance(50) ? "(pol 9 178 -10)" : "(pol 13 178 -10)");
            break;
        case Step::Anywhere:
            m = damage.withBall(m, damage.chance(70));
            break;
        default:
            break;
    }
    if (damage.chance(step.damagePercent)) m = damage.apply(m, step.keepOnField);
    return m;
}

// The program-wide state of the skills and the decision, as a freshly started player has it.
void resetProgramWideState() {
    isFall = false;
    lastPM = true;
    for (double& row : L) row = 0;
    ent = si = kr = false;
    for (Vector<float, 3>& p : pos) p.setElements(0, 0, 0);
}

class DamagedMessages : public testing::TestWithParam<int> {};

TEST_P(DamagedMessages, EveryMessageIsAnsweredWithOneSoundEffectorMessage) {
    const int number = GetParam();
    // The recorded messages one after another, starting with a different capture per player;
    // each capture's first messages name the side.
    const char* const files[3] = {"standing.txt", "playon.txt", "kickoff_left.txt"};
    std::vector<std::string> recorded;
    for (int c = 0; c < 3; ++c) {
        const std::vector<std::string> capture = readCapture(files[(c + number) % 3]);
        ASSERT_GE(capture.size(), 100u) << files[(c + number) % 3];
        recorded.insert(recorded.end(), capture.begin(), capture.end());
    }
    Damage damage(0x5eed0000u + static_cast<std::uint32_t>(number));
    const std::vector<Step> script = makeScript(number, damage);

    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.copyConfig("formation.conf"));
    ASSERT_TRUE(folder.copyConfig("pso.in"));
    folder.enter();
    CaptureStream walkSpeedLines(std::cout);
    CaptureStream diagnostics(std::cerr);

    resetProgramWideState();
    WorldModel wm;
    ScriptedConnection connection;
    Player player(&wm, &connection);
    player.number = number;
    SimulatedJoints robot;

    // What the run went through, to show that the damage reached the paths it is meant for.
    bool modeSeen[18] = {};
    bool fellFront = false, fellBack = false, fellLeft = false, fellRight = false;
    int standUps = 0;
    bool beamed = false, ballAtFeet = false, ballFar = false;
    int lastKickState = 1;  // the set-piece kicker's kick got this far
    bool goalkeeperTracked = false;

    // The script, then nesting far deeper than the reader builds in a message of the largest
    // size received.
    for (std::size_t cycle = 0; cycle <= script.size(); ++cycle) {
        const std::string fed = cycle < script.size()
                                    ? makeMessage(recorded[cycle % recorded.size()], script[cycle],
                                                  number, robot, damage)
                                    : std::string(8192, '(') + std::string(8192, ')');
        connection.inbox.push_back(fed);
        const std::size_t before = connection.sent.size();
        const bool wasFalling = isFall;
        ASSERT_TRUE(player.runCycle()) << "cycle " << cycle;

        std::ostringstream context;
        context << "player " << number << ", cycle " << cycle << ", message: " << fed.substr(0, 400)
                << (fed.size() > 400 ? "..." : "");
        const std::size_t expected = before + (cycle == 0 ? 2 : 1);  // the first has the init
        ASSERT_EQ(expected, connection.sent.size()) << context.str();
        bool hasBeam = false;
        std::vector<double> speeds;
        ASSERT_EQ("", effectorProblem(connection.sent.back(), hasBeam, speeds))
            << context.str() << "\nanswer: " << connection.sent.back();
        ASSERT_TRUE(isFinite3(wm.AgentPos)) << context.str();
        ASSERT_TRUE(isFinite3(wm.getBall()->getPosition())) << context.str();
        ASSERT_FALSE(std::isnan(wm.getBall()->getDistance())) << context.str();
        robot.command(speeds);

        modeSeen[wm.playmode] = true;
        fellFront |= wm.Ffront;
        fellBack |= wm.Fback;
        fellLeft |= wm.Fleft;
        fellRight |= wm.Fright;
        if (wasFalling && !isFall) ++standUps;
        beamed |= hasBeam;
        ballAtFeet |= wm.getBall()->getDistance() < 0.3;
        ballFar |= wm.getBall()->getDistance() > 30;
        lastKickState = std::max(lastKickState, player.Shoot_State);
        goalkeeperTracked |= player.goalieTrack.count() >= 3;
    }
    EXPECT_EQ(script.size() + 1, connection.next);

    for (int mode = 0; mode < 18; ++mode) EXPECT_TRUE(modeSeen[mode]) << PlayModeNames[mode];
    EXPECT_TRUE(fellFront && fellBack && fellLeft && fellRight)
        << fellFront << fellBack << fellLeft << fellRight;
    EXPECT_GE(standUps, 2) << "the stand-up skills did not get the robot up";
    EXPECT_TRUE(beamed);
    EXPECT_TRUE(ballAtFeet);
    EXPECT_TRUE(ballFar);
    if (number == 8) {
        EXPECT_EQ(7, lastKickState) << "the set-piece kick did not run through";
    }
    if (number == 1) {
        EXPECT_TRUE(goalkeeperTracked) << "the goalkeeper never tracked the ball";
    }
    EXPECT_EQ("", diagnostics.text()) << "the config files were not read cleanly";
}

INSTANTIATE_TEST_SUITE_P(Players, DamagedMessages, testing::Range(1, 10));

}  // namespace
