// A kicking trial for placing the ball and tuning the kick: connects to the simulator as one
// player, is beamed to a start place before the kick-off and stands there; once the game is in
// play on it stands still for a while (time for whoever runs the trial to place the ball), then
// kicks once with the chosen leg and stands again. Whoever runs the trial judges it from the
// server's ground truth.
//
//   kick_trial PORT NUMBER X Y HEADING LEG [WAIT [HEAD_PITCH]]
//
// LEG is "left" or "right"; WAIT the seconds of standing in play on before the kick (default 2);
// HEAD_PITCH the head's pitch in degrees, held throughout (default 0). Every half second it
// prints where it believes the ball lies relative to its torso.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "Agent/Agent.h"
#include "Agent/TuningFile.h"
#include "Connection/Connection.h"
#include "Connection/Exception.h"
#include "WorldModel/WorldModel.h"

namespace {

const double kCycleSeconds = 0.02;

class TrialKicker : public Agent {
  public:
    TrialKicker(WorldModel* world, Connection* connection) : Agent(world, connection) {}

    bool runCycle() {
        const bool received = mConnection->receive(str);
        if (!init) init = initial();
        Update();
        decide();
        send();
        return received;
    }

    VecPosition start{0, 0, 0};
    bool leftLeg = false;
    double wait = 2;
    double headPitch = 0;  // held throughout, to see the ball near the feet

  private:
    void decide() {
        set_Head(1, 0, 20, 1);
        set_Head(2, headPitch, 20, 1);
        // What the robot makes of the ball, for comparing with the ground truth.
        if (++decisions_ % 25 == 0) {
            const Vector<float, 3> ball = wm->getBallInBody();
            std::cout << "t " << wm->Time << " ball_ahead " << ball.get(0) << " ball_left "
                      << ball.get(1) << " head " << wm->head[0] << " " << wm->head[1] << std::endl;
        }
        if (wm->isBeforeKickOff()) {
            if (!beamed_) {
                beam = true;
                count = 0;
                Beam_Pos = start;
                beamed_ = true;
            }
            reset(10);
            return;
        }
        if (!wm->isPlayOn() || done_ || ++cycles_ * kCycleSeconds < wait) {
            reset(10);
            return;
        }
        if (Kick(leftLeg, 1)) {
            done_ = true;
            std::cerr << "kick done after " << cycles_ * kCycleSeconds << " s" << std::endl;
        }
    }

    bool beamed_ = false;
    bool done_ = false;
    long cycles_ = 0;
    long decisions_ = 0;
};

}  // namespace

namespace {

const char* const kUsage =
    "usage: kick_trial PORT NUMBER X Y HEADING left|right [WAIT [HEAD_PITCH]]\n";

// The whole of `text` as a number, or false.
bool readNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || argc > 9 ||
        (std::strcmp(argv[6], "left") != 0 && std::strcmp(argv[6], "right") != 0)) {
        std::cerr << kUsage;
        return EXIT_FAILURE;
    }
    // PORT NUMBER X Y HEADING, then WAIT and HEAD_PITCH when given.
    double values[8] = {0, 0, 0, 0, 0, 0, 2, 0};
    for (int i = 1; i < argc; ++i) {
        if (i == 6) continue;
        if (!readNumber(argv[i], values[i - 1])) {
            std::cerr << "kick_trial: '" << argv[i] << "' is not a number\n" << kUsage;
            return EXIT_FAILURE;
        }
    }
    if (values[0] < 1 || values[0] > 65535 || values[1] < 1 || values[1] > 11) {
        std::cerr << "kick_trial: the port must be 1 to 65535 and the player number 1 to 11\n"
                  << kUsage;
        return EXIT_FAILURE;
    }
    std::signal(SIGPIPE, SIG_IGN);
    WorldModel world;
    std::unique_ptr<Connection> connection;
    try {
        connection.reset(new Connection("127.0.0.1", static_cast<unsigned int>(values[0])));
    } catch (const OpenErr& e) {
        std::cerr << "kick_trial: cannot open a socket: " << e.what() << std::endl;
        return EXIT_FAILURE;
    }
    if (!connection->init()) return EXIT_FAILURE;
    TrialKicker kicker(&world, connection.get());
    kicker.number = static_cast<int>(values[1]);
    kicker.start = VecPosition(values[2], values[3], values[4]);
    kicker.leftLeg = std::strcmp(argv[6], "left") == 0;
    kicker.wait = values[6];
    kicker.headPitch = values[7];
    kicker.syncMode = BasicAgent::syncFromEnvironment();
    if (!kicker.sendRSG()) return EXIT_FAILURE;
    while (kicker.runCycle()) {
    }
    return EXIT_SUCCESS;
}
