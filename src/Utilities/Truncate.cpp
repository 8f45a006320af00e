/*
 * Trims spaces and tabs from both ends of a view; the string version copies the trimmed view of
 * its argument.
 */
#include "Utilities/Truncate.h"

namespace {
const char* const kBlanks = " \t";
}

std::string_view truncateView(std::string_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return s;  // empty or all blanks: unchanged
    const size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::string truncate(std::string s) { return std::string(truncateView(s)); }
