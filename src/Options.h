#ifndef OPTIONS_H
#define OPTIONS_H

#include <iosfwd>
#include <string>

// Process-wide settings read from the command line; written only by ConfigureArguments.
extern std::string strHost;      // server host name or dotted address
extern int iPort;                // server port
extern int iNumber;              // player (uniform) number
extern std::string strTeamName;  // team name sent in the registration message

// `Moravelkin --check-config TARGET...` only checks config files (see PlayerConfig.h) and exits.
constexpr const char* kCheckConfigOption = "--check-config";
bool isCheckConfig(int argc, char** argv);

// Puts the four settings back to their defaults (127.0.0.1, 3100, 1, Moravelkin).
void ResetOptions();

// Reads the options, taken in pairs (option, value); only an option's second character selects
// it. Unknown options, -help and an option with no value after it print the usage.
void ConfigureArguments(int argc, char** argv);

// Writes the nine-line usage text to standard output (or to `out`).
void PrintOptions();
void PrintOptions(std::ostream& out);

// Returns the first integer in the text at *strMsg and moves *strMsg past it; 0 when none.
int parseFirstInt(char** strMsg);

// A team name is inserted unquoted into the registration message, so it must be non-empty and
// free of parentheses, double quotes and white space.
bool isValidTeamName(const std::string& name);

// The values checkOptions accepts: a TCP port, and the player numbers of a nine-player team.
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
constexpr int kLowestNumber = 1;
constexpr int kHighestNumber = 9;

// Checks the settings read; returns an error message naming the bad value, or "" when all fit.
// A -port or -number value whose first integer is missing or out of range is refused.
std::string checkOptions();

#endif  // OPTIONS_H
