#ifndef KICKS_BALLPLAYPHASE_H
#define KICKS_BALLPLAYPHASE_H

// The ball play's phases. The values are the ones the belief log writes.
enum class BallPlayPhase : int {
    Approach = 0,   // walking to the ball (with the walk engine: to behind it, facing the aim)
    Stop = 1,       // at the ball: coming to a stop
    TurnRound = 2,  // turning round the ball to face the aim
    LineUp = 3,     // closing in until the ball lies in front of the kicking foot
    Kick = 4,       // the lined-up kick
    Recover = 5,    // taking the standing posture after a kick
    QuickKick = 6,  // the quick short kick: walking the ball into reach, then kicking
    WalkKick = 7,   // the kick from the walk
};

// A kick once begun is finished, whatever else the play or the team would do now.
constexpr bool kickUnderway(BallPlayPhase phase) {
    return phase == BallPlayPhase::Kick || phase == BallPlayPhase::QuickKick;
}

#endif
