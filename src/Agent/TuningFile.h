#ifndef AGENT_TUNINGFILE_H
#define AGENT_TUNINGFILE_H

#include <iostream>
#include <string>

// Number of forward coefficients of the gait, one per phase of a step.
constexpr int kGaitCoefficientCount = 10;

// Reads the gait's forward coefficients from a tuning file: ten decimal numbers separated by any
// whitespace; anything after the tenth is ignored. On success the ten values replace
// `coefficients` and the result is true. When the file cannot be opened or holds fewer than ten
// readable finite numbers, the problem is written to `errors` naming the file, `coefficients` is
// left exactly as it was (never partly overwritten) and the result is false.
bool readTuningFile(const std::string& fileName, double (&coefficients)[kGaitCoefficientCount],
                    std::ostream& errors = std::cerr);

#endif
