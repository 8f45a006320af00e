// The world-model update on any text, one message per line of the input: whatever arrives, the
// update must stay in bounds, and the agent's own position and the ball's must stay finite (one
// NaN there would freeze the player for the rest of the game).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "WorldModel/Ball.h"
#include "WorldModel/Rotation.h"
#include "WorldModel/WorldModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WorldModel wm;
    for (const std::string& message :
         splitLines(std::string(reinterpret_cast<const char*>(data), size), size + 1)) {
        wm.update(message, 0);
        if (!isFinite(wm.getAgent_Pos()) || !isFinite(wm.getBall()->getPosition()) ||
            !std::isfinite(wm.getBall()->getDistance()))
            std::abort();
        (void)wm.IsFall();
        (void)wm.get_Theta();
    }
    return 0;
}
