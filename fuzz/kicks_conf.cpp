// The kicks' settings reader on any file: it either takes settings within their ranges, with
// which both kicks play to their end with every joint target within its range, or leaves the
// settings exactly as they were and says why in one line.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Kicks/KickMotion.h"
#include "Kicks/KickParameters.h"
#include "Motion/LegGeometry.h"

namespace {

std::string path;  // the file each run writes its input to

// A text of every value, to tell whether the reader changed anything.
std::string dump(const KickParameters& p) {
    std::string out;
    for (const KickSequence* s : {&p.longKick, &p.shortKick}) {
        out += std::to_string(s->postures) + std::to_string(s->joint_gain) +
               std::to_string(s->ankle_pitch_gain) + std::to_string(s->ankle_roll_gain) +
               std::to_string(s->hip_roll_gain);
        for (const KickPosture& q : s->posture) {
            out += std::to_string(q.duration);
            for (double v : q.kickLeg) out += std::to_string(v);
            for (double v : q.standLeg) out += std::to_string(v);
            for (double v : q.kickArm) out += std::to_string(v);
            for (double v : q.standArm) out += std::to_string(v);
        }
    }
    return out;
}

void play(const KickSequence& sequence, bool leftKicks) {
    KickMotion motion(sequence);
    motion.start(KickTargets{}, leftKicks);
    // Every phase is at most 3 s: the kick ends within the postures' count of 150 ticks.
    for (int k = 0; k < KickSequence::kMostPostures * 151 && !motion.done(); ++k) {
        motion.tick(KickSensors{300, -300});
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < kLegJoints; ++j) {
                const double angle = motion.targets().leg[side][j];
                if (!(angle >= kLegJointMin[side][j] && angle <= kLegJointMax[side][j]))
                    std::abort();
            }
    }
    if (!motion.done()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = "/tmp/fuzz-kicks-" + std::to_string(::getpid()) + ".conf";
    std::atexit([] { std::remove(path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    KickParameters parameters;
    const std::string before = dump(parameters);
    std::string error;
    if (readKickParameters(path, parameters, error)) {
        if (!checkKickParameters(parameters).empty()) std::abort();
        for (bool left : {false, true}) {
            play(parameters.longKick, left);
            play(parameters.shortKick, left);
        }
    } else if (dump(parameters) != before || error.empty() ||
               error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
