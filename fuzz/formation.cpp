// The formation reader on any file: a read either completes with finite places for all nine
// players or leaves the formation exactly as it was.
#include "WorldModel/Formation.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzSupport.h"

namespace {

std::string path;  // the file each run writes its input to

// Pointers to the nine per-player arrays, each nine floats long. memcmp compares their bytes, so
// an unchanged NaN still counts as the same, while 0 and -0 count as different.
bool sameFormation(const Formation& a, const Formation& b) {
    const float(Formation::*const groups[9])[9] = {
        &Formation::BeamX,    &Formation::BeamY,    &Formation::BeamT,
        &Formation::AreaXMin, &Formation::AreaXMax, &Formation::AreaYMin,
        &Formation::AreaYMax, &Formation::PointX,   &Formation::PointY};
    for (auto group : groups)
        if (std::memcmp(a.*group, b.*group, sizeof(a.*group)) != 0) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    discardStandardStreams();
    // The process id in the name keeps fuzzing processes running side by side from writing to one
    // file. The atexit handler deletes the file when the process ends.
    path = "/tmp/fuzz-formation-" + std::to_string(::getpid()) + ".conf";
    std::atexit([] { std::remove(path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        // The inner scope closes the stream, which flushes the input to disk before open reads it.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(text.data(), std::streamsize(text.size()));
    }
    Formation formation;
    // Both start default-constructed, so a read that does not complete must leave formation equal
    // to a fresh one.
    Formation before;
    formation.open(path.c_str());
    formation.getFile(0);
    formation.close();
    if (formation.lastReadComplete()) {
        // Players are numbered 1 to 9. Each one's beam, area and point values must all be finite.
        for (int n = 1; n <= 9; ++n) {
            const Vector<float, 3> beam = formation.getPosition(n);
            const Vector<float, 4> area = formation.getLimitArea(n);
            const Vector<float, 2> point = formation.getPoint(n);
            for (int k = 0; k < 3; ++k)
                if (!std::isfinite(beam.get(k))) std::abort();
            for (int k = 0; k < 4; ++k)
                if (!std::isfinite(area.get(k))) std::abort();
            for (int k = 0; k < 2; ++k)
                if (!std::isfinite(point.get(k))) std::abort();
        }
    } else if (!sameFormation(formation, before)) {
        std::abort();
    }
    return 0;
}
