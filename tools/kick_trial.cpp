// A kicking trial for placing the ball and tuning the kicks: connects to the simulator as one
// player, is beamed to a start place before the kick-off and stands there; once the game is in
// play on it stands still for a while (time for whoever runs the trial to place the ball), then
// kicks once and stands again. Whoever runs the trial judges it from the server's ground truth.
//
//   kick_trial [--port P] [--number N] [--team T] [--start X,Y,HEADING] [--kick old|long|short]
//              [--kicks FILE] [--leg left|right] [--wait S] [--head-pitch D] [--quick]
//              [--walk FILE] [--aim X,Y] [--dribble] [--walk-kick FILE] [--check-kicks FILE]
//
// The older kick (--kick old, the default) kicks with --leg; the kicks of a kicks.conf (--kicks)
// with the foot on the ball's side. --quick plays the quick short kick from the walk instead:
// with the walk engine of --walk it walks the ball into reach, facing --aim, and kicks at once.
// --dribble walks the ball towards --aim with the walk engine for the rest of the trial.
// --walk-kick kicks from the walk with the walkkick.conf FILE: the robot walks at the ball facing
// --aim, a step of the foot on the ball's side kicks it, and the robot walks on for a second,
// then stops.
// It prints "kick start after T s" and "kick done after T s" (T from play on) on standard error,
// and where it believes the ball lies every half second on standard output.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "Agent/Agent.h"
#include "Agent/KickSkills.h"
#include "Agent/WalkKickSkill.h"
#include "Geometry/Field.h"
#include "Connection/Connection.h"
#include "Connection/Exception.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

namespace {

// After a kick from the walk the robot walks on this long before it stops.
const double kWalkOnSeconds = 1.0;

const char* const kUsage =
    "usage: kick_trial [--port P] [--number N] [--team T] [--start X,Y,HEADING]\n"
    "                  [--kick old|long|short] [--kicks FILE] [--leg left|right] [--wait S]\n"
    "                  [--head-pitch D] [--quick] [--walk FILE] [--aim X,Y] [--dribble]\n"
    "                  [--walk-kick FILE] [--check-kicks FILE] [--help]\n"
    "  --kick        the older kick (default), or the long or short kick of --kicks\n"
    "  --kicks       the kicks.conf to read (needed for long and short)\n"
    "  --leg         the older kick's leg (default right); the others kick with the ball's side\n"
    "  --wait        seconds of standing in play on before the kick (default 2)\n"
    "  --head-pitch  the head's pitch while waiting (default -40: the ball at the feet in view)\n"
    "  --quick       the quick short kick: walk the ball into reach and kick (needs --walk)\n"
    "  --aim         where the quick kick aims and dribbling goes (default 10.5,0, the goal)\n"
    "  --dribble     walk the ball towards --aim instead of kicking (needs --kicks and --walk)\n"
    "  --walk-kick   kick from the walk with this walkkick.conf, facing --aim (needs --walk)\n"
    "  --check-kicks read this kicks.conf as the player does and exit: status 0 when it is\n"
    "                sound, 1 with the reader's message otherwise\n"
    "  --help        print this text and exit\n";

struct Settings {
    int port = 3100;
    int number = 9;
    std::string team = "Moravelkin";
    double start[3] = {-3, 0, 0};
    std::string kick = "old";
    std::string kicks;
    bool leftLeg = false;
    double wait = 2;
    double headPitch = -40;
    bool quick = false;
    bool dribble = false;
    std::string walk;
    double aim[2] = {kFieldHalfLength, 0};
    std::string checkKicks;
    bool help = false;
    std::string walkKick;
};

bool readNumbers(const std::string& text, double* out, int count) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && in.get() != ',') return false;
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    }
    return in.peek() == std::char_traits<char>::eof();
}

// An error message naming the bad option, or "" when every option was read.
std::string readSettings(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            s.help = true;
            return "";
        }
        if (name == "--quick" || name == "--dribble") {
            (name == "--quick" ? s.quick : s.dribble) = true;
            continue;
        }
        if (i + 1 >= argc) return "option " + name + " needs a value";
        const std::string value = argv[++i];
        bool ok = true;
        double n = 0;
        if (name == "--port" || name == "--number") {
            const double high = name == "--port" ? 65535 : 11;
            ok = readNumbers(value, &n, 1) && n >= 1 && n <= high && n == std::floor(n);
            (name == "--port" ? s.port : s.number) = static_cast<int>(n);
        } else if (name == "--team") {
            s.team = value;
            ok = !value.empty() && value.find_first_of("() \t\"") == std::string::npos;
        } else if (name == "--start") {
            ok = readNumbers(value, s.start, 3);
        } else if (name == "--kick") {
            s.kick = value;
            ok = value == "old" || value == "long" || value == "short";
        } else if (name == "--kicks") {
            s.kicks = value;
        } else if (name == "--leg") {
            s.leftLeg = value == "left";
            ok = value == "left" || value == "right";
        } else if (name == "--wait") {
            ok = readNumbers(value, &s.wait, 1) && s.wait >= 0;
        } else if (name == "--head-pitch") {
            ok = readNumbers(value, &s.headPitch, 1) && std::fabs(s.headPitch) <= 45;
        } else if (name == "--walk") {
            s.walk = value;
        } else if (name == "--aim") {
            ok = readNumbers(value, s.aim, 2);
        } else if (name == "--walk-kick") {
            s.walkKick = value;
        } else if (name == "--check-kicks") {
            s.checkKicks = value;
        } else {
            return "unknown option " + name;
        }
        if (!ok || value.empty()) return "bad value '" + value + "' for " + name;
    }
    if (s.kick != "old" && s.kicks.empty()) return "--kick " + s.kick + " needs --kicks";
    if ((s.quick || s.dribble) && (s.kicks.empty() || s.walk.empty()))
        return "--quick and --dribble need --kicks and --walk";
    if (!s.walkKick.empty() && s.walk.empty()) return "--walk-kick needs --walk";
    return "";
}

class TrialKicker : public Agent {
  public:
    TrialKicker(WorldModel* world, Connection* connection, const Settings& settings)
        : Agent(world, connection), settings_(settings) {}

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
        // What the robot makes of the ball, for comparing with the ground truth.
        if (++decisions_ % 25 == 0) {
            const Vector<float, 3> ball = wm->getBallInBody();
            std::cout << "t " << wm->Time << " ball_ahead " << ball.get(0) << " ball_left "
                      << ball.get(1) << std::endl;
        }
        if (wm->isBeforeKickOff()) {
            if (!beamed_) {
                beam = true;
                count = 0;
                Beam_Pos = VecPosition(settings_.start[0], settings_.start[1], settings_.start[2]);
                beamed_ = true;
            }
            holdHead(settings_.headPitch);
            reset(10);
            return;
        }
        if (done_ && walkKickSkill != nullptr) {
            // The kick leaves the robot walking: it walks on straight for a while, as the ball
            // play would, then stops on its own feet and stands.
            holdHead(settings_.headPitch);
            if (++walkedOn_ * kCycleSeconds < kWalkOnSeconds) {
                engineWalk(walkEngine->wanted().forward, 0, 0);
            } else if (engineStop()) {
                reset(10);
            }
            return;
        }
        if (!wm->isPlayOn() || done_ || ++cycles_ * kCycleSeconds < settings_.wait) {
            holdHead(settings_.headPitch);
            reset(10);
            return;
        }
        if (!started_) {
            started_ = true;
            std::cerr << "kick start after " << cycles_ * kCycleSeconds << " s" << std::endl;
        }
        if (kick()) {
            done_ = true;
            std::cerr << "kick done after " << cycles_ * kCycleSeconds << " s" << std::endl;
        }
    }

    bool kick() {
        if (walkKickSkill != nullptr)
            return walkKickSkill->play(*this, settings_.aim[0], settings_.aim[1]);
        if (settings_.dribble)
            return !kickSkills->dribble(*this, settings_.aim[0], settings_.aim[1]);
        if (settings_.quick)
            return kickSkills->quickShortKick(*this, settings_.aim[0], settings_.aim[1]);
        // The head stays level through the kick, as in the ball play.
        holdHead(0);
        if (settings_.kick == "old") return Kick(settings_.leftLeg, 1);
        return kickSkills->kick(*this, settings_.kick == "long" ? KickKind::Long : KickKind::Short);
    }

    void holdHead(double pitch) {
        set_Head(1, 0, 20, 1);
        set_Head(2, pitch, 20, 1);
    }

    const Settings& settings_;
    bool beamed_ = false;
    bool started_ = false;
    bool done_ = false;
    long cycles_ = 0;
    long decisions_ = 0;
    long walkedOn_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    const std::string problem = readSettings(argc, argv, settings);
    if (!problem.empty()) {
        std::cerr << "kick_trial: " << problem << "\n" << kUsage;
        return EXIT_FAILURE;
    }
    if (settings.help) {
        std::cout << kUsage;
        return EXIT_SUCCESS;
    }
    KickParameters kickParameters;
    std::string kickProblem;
    if (!settings.checkKicks.empty()) {
        if (readKickParameters(settings.checkKicks, kickParameters, kickProblem))
            return EXIT_SUCCESS;
        std::cerr << "kick_trial: " << kickProblem << std::endl;
        return EXIT_FAILURE;
    }
    std::unique_ptr<KickSkills> kickSkills;
    if (!settings.kicks.empty()) {
        if (!readKickParameters(settings.kicks, kickParameters, kickProblem)) {
            std::cerr << "kick_trial: " << kickProblem << std::endl;
            return EXIT_FAILURE;
        }
        kickSkills.reset(new KickSkills(kickParameters));
    }
    WalkParameters walkParameters;
    std::unique_ptr<WalkEngine> walkEngine;
    if (!settings.walk.empty()) {
        std::string walkProblem;
        if (!readWalkParameters(settings.walk, walkParameters, walkProblem)) {
            std::cerr << "kick_trial: " << walkProblem << std::endl;
            return EXIT_FAILURE;
        }
        walkEngine.reset(new WalkEngine(walkParameters));
    }
    std::unique_ptr<WalkKickSkill> walkKickSkill;
    if (!settings.walkKick.empty()) {
        WalkKickParameters walkKickParameters;
        std::string walkKickProblem;
        if (!readWalkKickParameters(settings.walkKick, walkKickParameters, walkKickProblem)) {
            std::cerr << "kick_trial: " << walkKickProblem << std::endl;
            return EXIT_FAILURE;
        }
        walkEngine->kick().setParameters(walkKickParameters);
        walkKickSkill.reset(new WalkKickSkill(walkKickParameters));
    }
    std::signal(SIGPIPE, SIG_IGN);
    WorldModel world;
    std::unique_ptr<Connection> connection;
    try {
        connection.reset(new Connection("127.0.0.1", static_cast<unsigned int>(settings.port)));
    } catch (const OpenErr& e) {
        std::cerr << "kick_trial: cannot open a socket: " << e.what() << std::endl;
        return EXIT_FAILURE;
    }
    if (!connection->init()) return EXIT_FAILURE;
    TrialKicker kicker(&world, connection.get(), settings);
    kicker.number = settings.number;
    kicker.TeamName = settings.team;
    kicker.walkEngine = walkEngine.get();
    kicker.kickSkills = kickSkills.get();
    kicker.walkKickSkill = walkKickSkill.get();
    kicker.syncMode = BasicAgent::syncFromEnvironment();
    if (!kicker.sendRSG()) return EXIT_FAILURE;
    while (kicker.runCycle()) {
    }
    return EXIT_SUCCESS;
}
