#ifndef KICKS_BALLPLAY_H
#define KICKS_BALLPLAY_H

class Agent;

// What the ball play does after the chosen play has had its cycle: go on with the usual
// approach, turn, line up and long kick; nothing more this cycle; or the ball was kicked.
enum class BallPlayStep { Usual, Busy, Kicked };

// The ball play's state for the quick short kick (after the usual states 0 to 5).
constexpr int kQuickKickState = 6;
// ... and for the kick from the walk.
constexpr int kWalkKickState = 7;

// One cycle of the play chosen by chooseKick for a ball `ballDistance` metres away, on an agent
// with kicks.conf: sets the aim, dribbles or plays the quick short kick, and otherwise leaves the
// long kick to the usual states. `state` is the ball play's (0 approach ... 4 kick, 5 standing).
BallPlayStep playChosenBall(Agent& agent, int& state, double ballDistance);

#endif
