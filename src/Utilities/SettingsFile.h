#ifndef UTILITIES_SETTINGSFILE_H
#define UTILITIES_SETTINGSFILE_H

#include <string>

// A settings file of "name value" lines ("#" starts a comment) read into a struct of doubles:
// every setting named in the table must appear exactly once, with a finite number within its
// range, except an optional one, which may be left out (and then keeps the struct's value). Used
// for the player's config files that are read once before connecting.
template <typename Settings>
struct SettingRange {
    const char* name;
    double Settings::*member;
    double min;
    double max;
    bool optional = false;
};

namespace settings_file {

// The file's lines as the reader sees them: false with `error` set when it cannot be read.
// Fills `values` (in table order) and `lines` (the line of each, 0 when missing) and checks
// names, repeats, numbers and ranges; `error` names the file, the line and the setting. A setting
// whose `optional` entry is true may be missing (`optional` null: none may).
bool read(const std::string& path, const char* const* names, const double* mins, const double* maxs,
          int count, double* values, int* lines, std::string& error,
          const bool* optional = nullptr);

// "is outside MIN to MAX" with the numbers as a person wrote them.
std::string outside(double min, double max);
std::string number(double value);

// Whether a file (or anything else) exists at `path`.
bool exists(const std::string& path);

}  // namespace settings_file

// Reads `path` into `settings`; on any fault returns false with `settings` untouched and one line
// in `error`: "PATH:LINE: name: why" or "PATH: setting 'name' is missing". An optional setting
// the file leaves out keeps its value in `settings`, and its line in `linesOut` is 0.
template <typename Settings, int Count>
bool readSettingsFile(const std::string& path, const SettingRange<Settings> (&table)[Count],
                      Settings& settings, std::string& error, int* linesOut = nullptr) {
    const char* names[Count];
    double mins[Count], maxs[Count], values[Count];
    int lines[Count];
    bool optional[Count];
    for (int k = 0; k < Count; ++k) {
        names[k] = table[k].name;
        mins[k] = table[k].min;
        maxs[k] = table[k].max;
        optional[k] = table[k].optional;
    }
    if (!settings_file::read(path, names, mins, maxs, Count, values, lines, error, optional))
        return false;
    for (int k = 0; k < Count; ++k) {
        if (lines[k] != 0) settings.*table[k].member = values[k];
        if (linesOut != nullptr) linesOut[k] = lines[k];
    }
    return true;
}

#endif
