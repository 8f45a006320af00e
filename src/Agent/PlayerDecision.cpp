#include "Agent/BallPlaying.h"
#include "Agent/KickSkills.h"
#include "Agent/Player.h"
#include "Agent/TuningFile.h"
#include "Behaviour/TeamPlay.h"
#include "WorldModel/WorldModel.h"

bool isFall = false;
bool lastPM = true;

bool Player::Read_File(const char* adrs) { return readTuningFile(adrs, Pos_Leg); }

void Player::placedUpright() {
    abandonGetUp();
    isFall = false;
    Goalie_State = goalkeeper::State::Playing;
}

void Player::newDecision() {
    if (!RP) {
        Read_File("pso.in");
        RP = true;
    }
    setLimit();

    // Teammates are heard and told in every play mode, also while this player is down.
    // (IsFall counts its calls, so the fall flags it keeps are read instead.)
    if (teamPlay != nullptr)
        listenToTeam(isFall || wm->Fright || wm->Fleft || wm->Fback || wm->Ffront);
    // Before a kick-off and after a goal: beam once per placement phase, then stand.
    if (wm->isBeforeKickOff()) {
        if (lastPM) {
            beamplace();
            lastPM = false;
        }
        if (wm->torsoUpright()) {
            placedUpright();
        } else if (!beam && (isFall || wm->IsFall())) {
            // Lying once its beams are sent (it toppled at its place, as a robot beamed in the
            // middle of a step can): it gets up there, to stand at the kick-off.
            isFall = !Standup();
            return;
        } else if (isFall) {
            // The standing posture held here undoes whatever the get-up had done: once play
            // goes on it starts from the beginning.
            resetGetUpStates();
        }
        reset(10);
        return;
    }
    lastPM = true;

    // While the ball play lines up on the ball the head follows the ball instead of scanning.
    const bool followBall = watchBall;
    watchBall = false;
    if (isFall && fallCaught()) {
        abandonGetUp();
        isFall = false;
    }
    if (isFall) {
        isFall = !Standup();
        // Still deciding while down: the role it says is this cycle's, not the one before it
        // fell, and it takes the ball when nobody else can.
        if (teamPlay != nullptr) decideTeamRole();
    } else {
        seeBall(!followBall);
        if (teamPlay != nullptr) {
            playTeamRole();
        } else if (number == 1) {
            Goalie();
        } else if (wm->isPlayOn()) {
            newDecision2();
        } else if (number == 8) {
            // Player 8 takes every set piece. At the own kick-off it plays the ball, which lies
            // on the centre spot in front of its place; elsewhere it kicks where it stands,
            // whichever side the set piece belongs to.
            if (wm->isOwnKickOff()) {
                Decision();
            } else {
                Kick(false, 1);
            }
        }
    }
    if (!isFall) settleUnaskedWalk();
    // Noted after this cycle's action; the stand-up starts on the next cycle.
    if (wm->IsFall()) isFall = true;
    // A robot that stands and is not getting up is not down, whatever a fall it got up from
    // left noted (a front fall beside the back get-up's): teammates would count it out.
    if (!isFall && wm->torsoUpright()) wm->clearFalls();
}

void Player::newDecision2() {
    // A kick once begun is finished, though the kicked ball is already far.
    if (ballKickUnderway() || wm->getBall()->getDistance() < 1.0) {
        Decision();
    } else if (!isInLimit()) {
        updateLimitPoint();
        Vector<float, 3> target;
        target.setElements(Point.get(0), Point.get(1), 0);
        Go_To_Pos(target, 1.0);
    } else if (isBallInLimit()) {
        Decision();
    } else if (std::abs(wm->get_Theta()) > 30) {
        turntonormal(10);
    }
}

bool Player::Decision() {
    Ball = wm->getBall()->getPosition();
    Vector<float, 3> me = wm->getAgent_Pos();
    // The ball lies on the ground (z about 0.02) while the own position is estimated at z = 0.54:
    // the approach measures along the field, or it could never come within 0.49 of the ball.
    Vector<float, 3> ballAtMyHeight;
    ballAtMyHeight.setElements(Ball.get(0), Ball.get(1), me.get(2));
    // Lining up reads the ball's place from its latest sighting and decides itself when the ball
    // is lost, and a kick once begun is finished: a jump of the own position estimate (the head
    // looks down at the ball, so few landmarks are in view) or the kicked ball flying off must
    // not break them off half way.
    // With kicks.conf the kick is chosen for the situation (src/Kicks/BallPlay.cpp).
    if (kickSkills != nullptr) {
        const BallPlayStep step = playChosenBall(*this, ballPlay, me.getDistanceTo(ballAtMyHeight));
        if (step != BallPlayStep::Usual) return step == BallPlayStep::Kicked;
    }
    const bool closingIn = ballPlay == BallPlayPhase::LineUp || ballPlay == BallPlayPhase::Kick;
    const bool far = me.getDistanceTo(ballAtMyHeight) > 1.0;
    if (walkEngine != nullptr &&
        (ballPlay == BallPlayPhase::Approach || ballPlay == BallPlayPhase::Stop ||
         ballPlay == BallPlayPhase::TurnRound || (!closingIn && far))) {
        // The engine walks a path that ends behind the ball facing the aim, without stopping to
        // turn round the ball; lining up then corrects the last centimetres.
        ballPlay = BallPlayPhase::Approach;
        if (approachBall()) {
            lineUpState = 0;
            ballPlay = BallPlayPhase::LineUp;
        }
        return false;
    }
    if (!closingIn && me.getDistanceTo(Ball) > 1.0) {
        // Too far for the phases below: approach again from the start.
        ballPlay = BallPlayPhase::Approach;
        if (Go_To_Pos(ballAtMyHeight, 0.49, true)) ballPlay = BallPlayPhase::Stop;
        return false;
    }
    switch (ballPlay) {
        case BallPlayPhase::Approach:
            if (Go_To_Pos(ballAtMyHeight, 0.49, true)) ballPlay = BallPlayPhase::Stop;
            break;
        case BallPlayPhase::Stop:
            // The walk engine stops on its own feet and turns around the ball from there; the
            // older gait first takes the standing posture.
            if (walkEngine != nullptr ? engineStop() : reset(2))
                ballPlay = BallPlayPhase::TurnRound;
            break;
        case BallPlayPhase::TurnRound:
            if (turntonormalaball(10)) ballPlay = BallPlayPhase::LineUp;
            break;
        case BallPlayPhase::LineUp:
            // Close in until the ball lies in front of the kicking foot; from 0.49 away no kick
            // reaches it. A ball that rolls away or behind restarts the approach.
            if (lineUpLost()) {
                lineUpState = 0;
                ballPlay = BallPlayPhase::Approach;
            } else if (lineUp()) {
                ballPlay = BallPlayPhase::Kick;
            }
            break;
        case BallPlayPhase::Kick:
            // The head stays still and level through the kick, as when the kick was measured: a
            // head scanning or looking down shifts the weight while standing on one leg.
            watchBall = true;
            set_Head(1, 0, 20, 2);
            set_Head(2, 0, 20, 2);
            if (kickSkills != nullptr ? kickSkills->kick(*this, KickKind::Long) : Both_kick()) {
                ballPlay = BallPlayPhase::Recover;
                return true;
            }
            break;
        case BallPlayPhase::Recover:
            if (reset(2)) ballPlay = BallPlayPhase::Approach;
            break;
        case BallPlayPhase::QuickKick:
        case BallPlayPhase::WalkKick:
            // Played by playChosenBall, with kicks.conf.
            break;
    }
    return false;
}
