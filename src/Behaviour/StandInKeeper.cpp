/*
 * Chooses the goalkeeper from the shared picture alone, so every player with the same input and
 * formation reaches the same answer.
 */
#include "Behaviour/StandInKeeper.h"

namespace {
// The own goal's centre in the team's frame.
constexpr float kOwnGoalX = -10.5f;
}  // namespace

int keeperOf(const RoleInput& input, int goalkeeper) {
    const bool valid = goalkeeper >= 1 && goalkeeper <= kTeamSize;
    if (valid && !input.players[goalkeeper - 1].lost) return goalkeeper;
    int best = 0;
    float bestDistance = 0;
    for (int k = 0; k < kTeamSize; ++k) {
        if (!input.players[k].known) continue;
        const float dx = input.homeX[k] - kOwnGoalX, dy = input.homeY[k];
        const float distance = dx * dx + dy * dy;
        // Squared distances compare like distances; ascending scan with strict less keeps the
        // lower number on ties.
        if (best == 0 || distance < bestDistance) {
            best = k + 1;
            bestDistance = distance;
        }
    }
    return best;
}
