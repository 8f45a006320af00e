// The gait tuning-file reader on any file: it either takes ten finite coefficients or leaves
// the previous ones exactly as they were.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Agent/TuningFile.h"
#include "FuzzSupport.h"

namespace {

std::string path;  // the file each run writes its input to

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    path = "/tmp/fuzz-tuning-" + std::to_string(::getpid()) + ".in";
    std::atexit([] { std::remove(path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    double coefficients[kGaitCoefficientCount];
    for (int k = 0; k < kGaitCoefficientCount; ++k) coefficients[k] = -1.5 * k;
    double before[kGaitCoefficientCount];
    std::memcpy(before, coefficients, sizeof(before));
    DiscardBuffer discarded;
    std::ostream errors(&discarded);
    if (readTuningFile(path, coefficients, errors)) {
        for (double c : coefficients)
            if (!std::isfinite(c)) std::abort();
    } else if (std::memcmp(before, coefficients, sizeof(before)) != 0) {
        std::abort();
    }
    return 0;
}
