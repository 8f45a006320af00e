// The walk engine's settings reader on any file: it either takes sound settings, with which the
// engine walks with finite joint targets within their ranges, or leaves the settings exactly as
// they were and says why in one line.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Motion/LegGeometry.h"
#include "Motion/WalkEngine.h"
#include "Motion/WalkParameters.h"

namespace {

std::string path;  // the file each run writes its input to

bool sameParameters(const WalkParameters& a, const WalkParameters& b) {
    return std::memcmp(&a, &b, sizeof(WalkParameters)) == 0;
}

// A few steps of every kind of walking; every target finite and within its joint's range.
void walkWith(const WalkParameters& parameters) {
    WalkEngine engine(parameters);
    LegAngles standing[2];
    engine.start(standing);
    const double commands[][3] = {{1, 0, 0}, {-1, 1, 90}, {0, -1, -360}, {0, 0, 0}};
    for (const auto& command : commands) {
        engine.setVelocity(command[0], command[1], command[2]);
        for (int k = 0; k < 40; ++k) {
            engine.tick(WalkSensors{});
            const WalkOutput& out = engine.output();
            for (int side = 0; side < 2; ++side)
                for (int j = 0; j < 6; ++j) {
                    const double angle = out.leg[side].joint[j];
                    if (!(angle >= kLegJointMin[side][j] && angle <= kLegJointMax[side][j]))
                        std::abort();
                }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = "/tmp/fuzz-walk-" + std::to_string(::getpid()) + ".conf";
    std::atexit([] { std::remove(path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    WalkParameters parameters;
    const WalkParameters before = parameters;
    std::string error;
    if (readWalkParameters(path, parameters, error)) {
        if (!checkWalkParameters(parameters).empty()) std::abort();
        walkWith(parameters);
    } else if (!sameParameters(before, parameters) || error.empty() ||
               error.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
