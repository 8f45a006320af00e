// A walking trial for tuning the gait: connects to the simulator as one player, is beamed to a
// start place before the kick-off and stands there, then, once the game is in play on, walks one
// course with the library's own walking skill and the gait coefficients of a tuning file:
//
//   straight: the forward gain ramps up by 0.1 a step, as the navigation does, to --gain and
//             stays there; no steering, so any veer is the gait's own;
//   waypoints: the navigation (Go_To_Pos) visits the points in turn and stands still for a second
//              at each one, so the gait must hold while it turns, ramps its speed and stops;
//   ball: the ball play's own pieces: the navigation walks to a point behind the ball (whoever
//         runs the trial places the ball there), lining up closes in until the ball lies in
//         front of a foot, and the kick plays it; a ball lost while lining up sends it back to
//         the approach.
//
// Whoever runs the trial judges it from the server's ground truth and puts the game into play on
// (a trainer command) once the robot stands; the trial prints its events on standard error and
// ends when the server closes the connection. MORAVELKIN_SYNC=1 selects synchronous mode.
// With --check-walk it only reads a walk.conf as the player does and says whether it is sound.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Agent/AdvancedAgent.h"
#include "Agent/TuningFile.h"
#include "Connection/Connection.h"
#include "Connection/Exception.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

namespace {

const double kPauseSeconds = 1.0;   // standing still at each waypoint
const double kWaypointError = 0.4;  // metres: close enough to count as there
// The ball course: the approach ends within kBehindError of a point kBehindBall short of the
// ball on the line towards the opponent's goal; lining up goes on from there.
const double kBehindBall = 0.4;
const double kBehindError = 0.1;

const char* const kUsage =
    "usage: walk_trial [--host HOST] [--port PORT] [--number N] [--team NAME] [--pso FILE]\n"
    "                  [--start X,Y,HEADING] [--gain G] [--waypoints X,Y;X,Y;...]\n"
    "                  [--duration SECONDS] [--walk FILE] [--side G] [--turn R]\n"
    "                  [--stop-after SECONDS] [--ball X,Y] [--check-walk FILE] [--help]\n"
    "  --pso        the gait's tuning file (default pso.in in the working directory)\n"
    "  --start      where to be beamed: field metres and degrees (default -8,0,0)\n"
    "  --gain       top forward gain of the straight course, 0 to 2 (default 1.0)\n"
    "  --waypoints  walk to these points with the navigation instead of straight ahead\n"
    "  --duration   seconds of walking before standing still (default 0: no limit)\n"
    "  --walk       walk with the walk engine and these settings (a walk.conf) instead of the\n"
    "               tuning file's gait\n"
    "  --side       sideways gain of the straight course, -1 to 1, positive to the right\n"
    "               (walk engine only; default 0)\n"
    "  --turn       turning of the straight course, -10 to 10, positive to the left (walk\n"
    "               engine only; default 0)\n"
    "  --stop-after seconds of walking after which the robot is told to stand (default 0: never)\n"
    "  --ball       walk up to the ball lying at this field point, line up and kick it\n"
    "  --check-walk read this walk.conf as the player does and exit: status 0 when it is sound,\n"
    "               1 with the reader's message otherwise\n"
    "  --help       print this text and exit\n";

struct Settings {
    std::string host = "127.0.0.1";
    int port = 3100;
    int number = 9;
    std::string team = "Moravelkin";
    std::string pso = "pso.in";
    double start[3] = {-8, 0, 0};
    double gain = 1.0;
    std::vector<std::pair<double, double>> waypoints;
    double duration = 0;
    std::string walk;
    double side = 0;
    double turn = 0;
    double stopAfter = 0;
    bool ball = false;
    double ballAt[2] = {0, 0};
    std::string checkWalk;
    bool help = false;
};

// Reads `count` comma-separated numbers from `text`; false when it holds anything else.
bool readNumbers(const std::string& text, double* out, int count) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && in.get() != ',') return false;
        if (!(in >> out[i])) return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

bool readWaypoints(const std::string& text, std::vector<std::pair<double, double>>& out) {
    std::istringstream in(text);
    for (std::string point; std::getline(in, point, ';');) {
        double xy[2];
        if (!readNumbers(point, xy, 2)) return false;
        out.emplace_back(xy[0], xy[1]);
    }
    return !out.empty();
}

// An error message naming the bad option, or "" when every option was read.
std::string readSettings(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            s.help = true;
            return "";
        }
        if (i + 1 >= argc) return "option " + name + " needs a value";
        const std::string value = argv[++i];
        char* end = nullptr;
        bool ok = true;
        if (name == "--host") {
            s.host = value;
        } else if (name == "--port" || name == "--number") {
            const long n = std::strtol(value.c_str(), &end, 10);
            const long high = name == "--port" ? 65535 : 11;
            ok = *end == '\0' && !value.empty() && n >= 1 && n <= high;
            (name == "--port" ? s.port : s.number) = static_cast<int>(n);
        } else if (name == "--team") {
            s.team = value;
            ok = !value.empty() && value.find_first_of("() \t\"") == std::string::npos;
        } else if (name == "--pso") {
            s.pso = value;
        } else if (name == "--start") {
            ok = readNumbers(value, s.start, 3);
        } else if (name == "--gain") {
            ok = readNumbers(value, &s.gain, 1) && s.gain >= 0 && s.gain <= 2;
        } else if (name == "--waypoints") {
            ok = readWaypoints(value, s.waypoints);
        } else if (name == "--duration") {
            ok = readNumbers(value, &s.duration, 1) && s.duration >= 0;
        } else if (name == "--walk") {
            s.walk = value;
            ok = !value.empty();
        } else if (name == "--side") {
            ok = readNumbers(value, &s.side, 1) && std::fabs(s.side) <= 1;
        } else if (name == "--turn") {
            ok = readNumbers(value, &s.turn, 1) && std::fabs(s.turn) <= Agent::kFullRotate;
        } else if (name == "--stop-after") {
            ok = readNumbers(value, &s.stopAfter, 1) && s.stopAfter >= 0;
        } else if (name == "--ball") {
            ok = readNumbers(value, s.ballAt, 2);
            s.ball = ok;
        } else if (name == "--check-walk") {
            s.checkWalk = value;
            ok = !value.empty();
        } else {
            return "unknown option " + name;
        }
        if (!ok) return "bad value '" + value + "' for " + name;
    }
    return "";
}

class TrialWalker : public AdvancedAgent {
  public:
    TrialWalker(WorldModel* world, Connection* connection, const Settings& settings)
        : AdvancedAgent(world, connection), settings_(settings) {}

    // One cycle: receive, register in the first one, update, act, answer. False once the
    // connection is gone.
    bool runCycle() {
        const bool received = mConnection->receive(str);
        if (!init) init = initial();
        Update();
        decide();
        send();
        return received;
    }

  private:
    void decide() {
        if (wm->isBeforeKickOff()) {
            if (!beamed_) {
                beam = true;
                count = 0;
                Beam_Pos = VecPosition(settings_.start[0], settings_.start[1], settings_.start[2]);
                beamed_ = true;
            }
            reset(10);
            return;
        }
        if (!wm->isPlayOn() || done_) {
            reset(10);
            return;
        }
        if (!fell_ && wm->IsFall()) {
            fell_ = true;
            std::cerr << "fell after " << cycles_ * kCycleSeconds << " s" << std::endl;
        }
        ++cycles_;
        if (settings_.duration > 0 && cycles_ * kCycleSeconds >= settings_.duration) {
            finish("time is up");
            return;
        }
        if (settings_.stopAfter > 0 && cycles_ * kCycleSeconds >= settings_.stopAfter) {
            if (!stopping_)
                std::cerr << "stop after " << cycles_ * kCycleSeconds << " s" << std::endl;
            stopping_ = true;
            if (reset(10) && !stood_) {
                stood_ = true;
                std::cerr << "standing after " << cycles_ * kCycleSeconds << " s" << std::endl;
            }
            return;
        }
        if (settings_.ball)
            playBall();
        else if (settings_.waypoints.empty())
            walkStraight();
        else
            visitWaypoints();
    }

    void walkStraight() {
        if (walkEngine != nullptr) {
            // The engine keeps its own limits on how fast the velocity changes.
            walk(settings_.gain, settings_.side, settings_.turn, 5);
            return;
        }
        // The gain is taken between steps only; ramp it as the navigation does.
        if (walk(gain_, 0, 0, gain_ * 5 + 5)) gain_ = std::min(gain_ + 0.1, settings_.gain);
    }

    void visitWaypoints() {
        if (pause_ > 0) {
            --pause_;
            reset(10);
            return;
        }
        const auto& point = settings_.waypoints[next_];
        Vector<float, 3> target;
        target.setElements(static_cast<float>(point.first), static_cast<float>(point.second), 0);
        // The own position is estimated at torso height; the waypoint is measured along the field.
        target.set(2, wm->getAgent_Pos().get(2));
        if (!Go_To_Pos(target, kWaypointError)) return;
        std::cerr << "waypoint " << next_ + 1 << " after " << cycles_ * kCycleSeconds << " s"
                  << std::endl;
        // A stop: the next walk starts from the standing posture with a slow first step.
        walkState = 1;
        walkSpeed = 0.1;
        pause_ = static_cast<int>(kPauseSeconds / kCycleSeconds);
        if (++next_ == settings_.waypoints.size()) finish("course done");
    }

    // The ball play's pieces in turn: approach a point behind the ball, line up, kick.
    void playBall() {
        switch (ballPhase_) {
            case BallPhase::Approach: {
                // The head looks ahead, where the ball and the landmarks are.
                set_Head(1, 0, 20, 2);
                set_Head(2, 0, 20, 2);
                Vector<float, 3> behind;
                behind.setElements(static_cast<float>(settings_.ballAt[0] - kBehindBall),
                                   static_cast<float>(settings_.ballAt[1]),
                                   wm->getAgent_Pos().get(2));
                // As the ball player does: in a hurry.
                if (Go_To_Pos(behind, kBehindError, true)) {
                    std::cerr << "behind the ball after " << cycles_ * kCycleSeconds << " s"
                              << std::endl;
                    lineUpState = 0;
                    ballPhase_ = BallPhase::LineUp;
                }
                return;
            }
            case BallPhase::LineUp:
                if (lineUpLost()) {
                    std::cerr << "lost the ball after " << cycles_ * kCycleSeconds << " s"
                              << std::endl;
                    lineUpState = 0;
                    ballPhase_ = BallPhase::Approach;
                    reset(10);
                } else if (lineUp()) {
                    std::cerr << "lined up after " << cycles_ * kCycleSeconds << " s" << std::endl;
                    ballPhase_ = BallPhase::Kick;
                }
                return;
            case BallPhase::Kick:
                // The head still and level through the kick, as when the kick was measured.
                set_Head(1, 0, 20, 2);
                set_Head(2, 0, 20, 2);
                if (Both_kick()) {
                    std::cerr << "kicked after " << cycles_ * kCycleSeconds << " s" << std::endl;
                    finish("course done");
                }
                return;
        }
    }

    void finish(const char* why) {
        done_ = true;
        std::cerr << why << " after " << cycles_ * kCycleSeconds << " s" << std::endl;
    }

    const Settings& settings_;
    bool beamed_ = false;
    bool fell_ = false;
    bool done_ = false;
    bool stopping_ = false;
    bool stood_ = false;
    long cycles_ = 0;  // cycles in play on
    double gain_ = 0.1;
    std::size_t next_ = 0;  // the waypoint walked to
    int pause_ = 0;         // cycles still to stand at a reached waypoint
    enum class BallPhase { Approach, LineUp, Kick };
    BallPhase ballPhase_ = BallPhase::Approach;
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    const std::string problem = readSettings(argc, argv, settings);
    if (!problem.empty()) {
        std::cerr << "walk_trial: " << problem << "\n" << kUsage;
        return EXIT_FAILURE;
    }
    if (settings.help) {
        std::cout << kUsage;
        return EXIT_SUCCESS;
    }
    if (!settings.checkWalk.empty()) {
        WalkParameters parameters;
        std::string walkProblem;
        if (readWalkParameters(settings.checkWalk, parameters, walkProblem)) return EXIT_SUCCESS;
        std::cerr << "walk_trial: " << walkProblem << std::endl;
        return EXIT_FAILURE;
    }
    double coefficients[kGaitCoefficientCount];
    std::unique_ptr<WalkEngine> engine;
    if (!settings.walk.empty()) {
        WalkParameters parameters;
        std::string walkProblem;
        if (!readWalkParameters(settings.walk, parameters, walkProblem)) {
            std::cerr << "walk_trial: " << walkProblem << std::endl;
            return EXIT_FAILURE;
        }
        engine.reset(new WalkEngine(parameters));
        std::fill(std::begin(coefficients), std::end(coefficients), 0.0);
    } else if (!readTuningFile(settings.pso, coefficients)) {
        return EXIT_FAILURE;
    }
    std::signal(SIGPIPE, SIG_IGN);
    WorldModel world;
    std::unique_ptr<Connection> connection;
    try {
        connection.reset(new Connection(settings.host, static_cast<unsigned int>(settings.port)));
    } catch (const OpenErr& e) {
        std::cerr << "walk_trial: cannot open a socket: " << e.what() << std::endl;
        return EXIT_FAILURE;
    }
    if (!connection->init()) return EXIT_FAILURE;
    TrialWalker walker(&world, connection.get(), settings);
    walker.number = settings.number;
    walker.TeamName = settings.team;
    walker.syncMode = BasicAgent::syncFromEnvironment();
    walker.walkEngine = engine.get();
    std::copy(std::begin(coefficients), std::end(coefficients), std::begin(walker.Pos_Leg));
    if (!walker.sendRSG()) {
        std::cerr << "walk_trial: cannot send the scene command" << std::endl;
        return EXIT_FAILURE;
    }
    while (walker.runCycle()) {
    }
    return EXIT_SUCCESS;
}
