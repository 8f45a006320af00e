/*
 * Reads "name value" lines against the caller's parallel tables of names and bounds, and stops at
 * the first fault with a message that names the file and the line. The `lines` array also records
 * which settings were seen: 0 means unset, any other value is the line that set it. That one array
 * finds repeats while reading and missing settings at the end. `number` and `outside` format the
 * bounds for those messages.
 */
#include "Utilities/SettingsFile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace settings_file {

// Uses the stream's default formatting, so 0.5 prints as "0.5" and 100 as "100", with no trailing
// zeros.
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string outside(double min, double max) {
    return "is outside " + number(min) + " to " + number(max);
}

bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool read(const std::string& path, const char* const* names, const double* mins, const double* maxs,
          int count, double* values, int* lines, std::string& error, const bool* optional) {
    struct stat status;
    // If stat fails, nothing is reported here: a missing path goes on to the open below and gets
    // "cannot be read". Only an existing path that is not a regular file, such as a directory, is
    // refused here.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = path + ": is not a file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Zero means not yet seen, since real line numbers start at 1.
    for (int k = 0; k < count; ++k) lines[k] = 0;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // The text is cut at '#' first, so a line that is only a comment or blanks gives no name
        // and is skipped.
        const std::string::size_type hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string name, valueText, extra;
        if (!(words >> name)) continue;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        int index = -1;
        for (int k = 0; k < count && index < 0; ++k)
            if (name == names[k]) index = k;
        if (index < 0) {
            error = where + "unknown setting '" + name + "'";
            return false;
        }
        if (lines[index] != 0) {
            error = where + name + ": already set on line " + std::to_string(lines[index]);
            return false;
        }
        if (!(words >> valueText)) {
            error = where + name + ": the value is missing";
            return false;
        }
        char* end = nullptr;
        const double value = std::strtod(valueText.c_str(), &end);
        // strtod must use the whole word: for "1.5x" it stops at 'x', and for "x" it reads
        // nothing. inf and nan do parse, but they are refused as not finite.
        if (end == valueText.c_str() || *end != '\0' || !std::isfinite(value)) {
            error = where + name + ": '" + valueText + "' is not a number";
            return false;
        }
        if (words >> extra) {
            error = where + name + ": unexpected '" + extra + "' after the value";
            return false;
        }
        // Both bounds are inclusive: with min 0 and max 1, the value 1 passes and 1.01 fails.
        if (!(value >= mins[index] && value <= maxs[index])) {
            error = where + name + ": " + valueText + " " + outside(mins[index], maxs[index]);
            return false;
        }
        values[index] = value;
        lines[index] = lineNumber;
    }
    // Checked only after the whole file has been read, so a fault on a line is reported before any
    // missing setting.
    for (int k = 0; k < count; ++k) {
        if (lines[k] == 0 && !(optional != nullptr && optional[k])) {
            error = path + ": setting '" + names[k] + "' is missing";
            return false;
        }
    }
    return true;
}

}  // namespace settings_file
