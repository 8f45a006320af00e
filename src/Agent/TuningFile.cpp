/*
 * Reads the gait coefficients into a scratch array and copies them to the caller's array only once
 * all of them have been read, so a failed read leaves the old values whole.
 */
#include "Agent/TuningFile.h"

#include <cmath>
#include <fstream>

bool readTuningFile(const std::string& fileName, double (&coefficients)[kGaitCoefficientCount],
                    std::ostream& errors) {
    std::ifstream file(fileName);
    if (!file) {
        errors << fileName
               << ": cannot open the gait tuning file; the gait keeps its previous coefficients"
               << std::endl;
        return false;
    }

    double read[kGaitCoefficientCount];
    int count = 0;
    // Stops at the first token that fails to parse or is infinite or NaN, so count is the number
    // of good values before it.
    while (count < kGaitCoefficientCount && file >> read[count] && std::isfinite(read[count])) {
        ++count;
    }
    if (count < kGaitCoefficientCount) {
        // count + 1 is the first bad value, counted from one: for a file "1 2 x" count is 2 and
        // the message names number 3.
        errors << fileName << ": number " << count + 1 << " of the " << kGaitCoefficientCount
               << " gait coefficients is missing or not a finite decimal number; the gait keeps "
                  "its previous coefficients"
               << std::endl;
        return false;
    }

    for (int i = 0; i < kGaitCoefficientCount; ++i) coefficients[i] = read[i];
    return true;
}
