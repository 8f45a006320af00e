/*
 * Writes one space-separated line per cycle, in kHeader's column order, to a file named by an
 * environment variable. fromEnvironment opens the file and writes the header. write formats a line
 * through formatLine into a fixed buffer and appends it. The destructor closes the file.
 */
#include "Agent/BeliefLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Agent/Player.h"
#include "Behaviour/TeamPlay.h"
#include "Motion/WalkEngine.h"
#include "WorldModel/WorldModel.h"

BeliefLog* BeliefLog::fromEnvironment() {
    const char* path = std::getenv(kEnvironmentVariable);
    // When the variable is unset or empty, logging is off and the caller gets null.
    if (path == nullptr || *path == '\0') return nullptr;
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "%s: cannot open '%s' for writing: %s; no belief log\n",
                     kEnvironmentVariable, path, std::strerror(errno));
        return nullptr;
    }
    // One line a cycle, written whole: a reader tailing the file, or a player stopped by a
    // signal, never sees half a cycle.
    std::setvbuf(out, nullptr, _IOLBF, 0);
    std::fprintf(out, "%s\n", kHeader);
    return new BeliefLog(out);
}

BeliefLog::BeliefLog(std::FILE* out) : out_(out) {}

BeliefLog::~BeliefLog() {
    if (out_ != nullptr) std::fclose(out_);
}

int BeliefLog::formatLine(char* buffer, std::size_t size, Player& player) {
    WorldModel* wm = player.wm;
    const Vector<float, 3> me = wm->getAgent_Pos();
    Ball* ball = wm->getBall();
    const Vector<float, 3> b = ball->getPosition();
    const int mode = static_cast<int>(wm->getPlayMode());
    // Play modes outside the 18 named ones are logged as "unknown" instead of indexing past
    // PlayModeNames.
    const char* modeName = mode >= 0 && mode < 18 ? PlayModeNames[mode] : "unknown";
    const bool fallen = wm->Fright || wm->Fleft || wm->Fback || wm->Ffront;
    const Vector<float, 3> inBody = wm->getBallInBody();
    const char* role = roleName(player.teamPlay != nullptr ? player.teamPlay->role() : Role::None);
    const int head = std::snprintf(
        buffer, size,
        "%.2f %s %.3f %.3f %.1f %.3f %.3f %.2f %d %d %d %d %d %d %d %d %d %d %.3f %.3f ", wm->Time,
        modeName, me.get(0), me.get(1), wm->get_Theta(), b.get(0), b.get(1), wm->BallCheckTime2,
        fallen ? 1 : 0, isFall ? 1 : 0, static_cast<int>(player.ballPlay),
        static_cast<int>(player.Goalie_State), player.Shoot_State, player.walkState,
        player.lineUpState, player.StandUpBState, player.StandupState, player.flipState,
        inBody.get(0), inBody.get(1));
    if (head < 0) return head;
    // When the head is truncated, snprintf reports the untruncated length. Clamping keeps buffer +
    // used inside the buffer, and the tail then gets size - used = 0 bytes.
    const std::size_t used = static_cast<std::size_t>(head) < size ? head : size;
    int tail;
    if (player.walkEngine == nullptr) {
        tail = std::snprintf(buffer + used, size - used, "%s %s %s %s\n", kNoEngine, kNoEngine,
                             kNoEngine, role);
    } else {
        WalkVelocity wanted;  // zeros unless the engine walks
        if (player.walkEngine->walking()) wanted = player.walkEngine->wanted();
        tail = std::snprintf(buffer + used, size - used, "%.3f %.3f %.1f %s\n", wanted.forward,
                             wanted.left, wanted.turn, role);
    }
    // The sum is the full line length as snprintf would report it, which may exceed size.
    return tail < 0 ? tail : head + tail;
}

void BeliefLog::write(Player& player) {
    char line[320];
    const int n = formatLine(line, sizeof line, player);
    // A formatting error or an empty result writes nothing.
    if (n <= 0) return;
    // A line longer than the buffer is written cut to 319 bytes, without its newline.
    const std::size_t length = static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1;
    std::fwrite(line, 1, length, out_);
}
