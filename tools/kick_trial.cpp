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

int main(int argc, char** argv) {
    if (argc < 7 || (std::strcmp(argv[6], "left") != 0 && std::strcmp(argv[6], "right") != 0)) {
        std::cerr << "usage: kick_trial PORT NUMBER X Y HEADING left|right [WAIT [HEAD_PITCH]]\n";
        return EXIT_FAILURE;
    }
    std::signal(SIGPIPE, SIG_IGN);
    WorldModel world;
    std::unique_ptr<Connection> connection;
    try {
        connection.reset(new Connection("127.0.0.1", std::atoi(argv[1])));
    } catch (const OpenErr& e) {
        std::cerr << "kick_trial: cannot open a socket: " << e.what() << std::endl;
        return EXIT_FAILURE;
    }
    if (!connection->init()) return EXIT_FAILURE;
    TrialKicker kicker(&world, connection.get());
    kicker.number = std::atoi(argv[2]);
    kicker.start = VecPosition(std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
    kicker.leftLeg = std::strcmp(argv[6], "left") == 0;
    if (argc > 7) kicker.wait = std::atof(argv[7]);
    if (argc > 8) kicker.headPitch = std::atof(argv[8]);
    kicker.syncMode = BasicAgent::syncFromEnvironment();
    if (!kicker.sendRSG()) return EXIT_FAILURE;
    while (kicker.runCycle()) {
    }
    return EXIT_SUCCESS;
}
