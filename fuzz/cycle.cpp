// The whole agent cycle of one player, the decision included, over a sequence of server
// messages. The first byte of the input picks the player number (1 to 9); the rest holds one
// message per line. Every message must be answered with exactly one effector message, and the
// positions the decision works from must stay finite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Agent/Player.h"
#include "Agent/ScriptedConnection.h"
#include "FuzzSupport.h"
#include "WorldModel/Ball.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

namespace {

const std::size_t kMostMessages = 100;  // keeps one run short enough to explore widely

// The program-wide state of the skills and the decision, as a freshly started player has it.
void resetProgramWideState() {
    isFall = false;
    lastPM = true;
    for (double& row : L) row = 0;
    ent = si = kr = false;
    for (Vector<float, 3>& p : pos) p.setElements(0, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    discardStandardStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::string> messages =
        splitLines(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), kMostMessages);
    const std::size_t count = messages.size();

    resetProgramWideState();
    WorldModel wm;
    ScriptedConnection connection(std::move(messages));
    Player player(&wm, &connection);
    player.number = 1 + data[0] % 9;
    for (std::size_t k = 0; k < count; ++k) {
        player.runCycle();
        if (!isFinite(wm.getAgent_Pos()) || !isFinite(wm.getBall()->getPosition())) std::abort();
    }
    // The registration, then one effector message per server message.
    if (connection.sent.size() != count + 1) std::abort();
    return 0;
}
