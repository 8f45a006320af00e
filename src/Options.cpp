#include "Options.h"

#include <cstdint>
#include <cstring>
#include <iostream>

std::string strHost = "127.0.0.1";
int iPort = 3100;
int iNumber = 1;
std::string strTeamName = "Moravelkin";

namespace {

// The values given with -port and -number as typed, for the messages that refuse them.
bool portGiven = false;
bool numberGiven = false;
std::string portText;
std::string numberText;

}  // namespace

void ResetOptions() {
    portGiven = numberGiven = false;
    portText.clear();
    numberText.clear();
    strHost = "127.0.0.1";
    iPort = 3100;
    iNumber = 1;
    strTeamName = "Moravelkin";
}

bool isCheckConfig(int argc, char** argv) {
    return argc >= 2 && std::strcmp(argv[1], kCheckConfigOption) == 0;
}

void PrintOptions() { PrintOptions(std::cout); }

void PrintOptions(std::ostream& out) {
    out << "usage: Moravelkin [-param_name param_value]     " << std::endl;
    out << "                                                    " << std::endl;
    out << "  -host       : Specify the server host to  connect " << std::endl;
    out << "  -port       : Specify the server port to  connect " << std::endl;
    out << "  -number     : Specify the agents number  in  game " << std::endl;
    out << "  -team       : Specify the  team  name   of  agent " << std::endl;
    out << "  -agentconf  : Specify the  agent   configurations " << std::endl;
    out << "  -formations : Specify the formation configuration " << std::endl;
    out << std::endl;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies a numeric option value so that parseFirstInt may move its own pointer.
int readInt(char* value) { return parseFirstInt(&value); }

// True when the first integer in `text`, as the options read it, lies within [low, high]. A
// value with no integer, or one too long for parseFirstInt's 32 bits (which would wrap), is not.
bool firstIntIsWithin(const std::string& text, int low, int high) {
    std::string copy = text;
    char* end = &copy[0];
    const int value = parseFirstInt(&end);
    const char* begin = end;
    while (begin > copy.c_str() && isDigit(begin[-1])) --begin;
    if (begin == end) return false;  // no digits at all
    while (begin + 1 < end && *begin == '0') ++begin;
    return end - begin <= 9 && value >= low && value <= high;
}

}  // namespace

int parseFirstInt(char** strMsg) {
    char* p = *strMsg;
    if (std::strncmp(p, "nan", 3) == 0) {
        return 0;
    }
    while (*p != '\0' && *p != '-' && !isDigit(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
        if (!isDigit(*p)) {
            *strMsg = p;
            return 0;
        }
    }
    // Unsigned arithmetic wraps like the 32-bit accumulation it stands for, without overflow.
    std::uint32_t value = 0;
    while (isDigit(*p)) {
        value = value * 10u + std::uint32_t(*p - '0');
        ++p;
    }
    *strMsg = p;
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

void ConfigureArguments(int argc, char** argv) {
    for (int i = 1; i < argc; i += 2) {
        const char* option = argv[i];
        const std::size_t length = std::strlen(option);
        // Every option takes a value; one given last has none and is not applied.
        if (i + 1 >= argc || length < 2) {
            PrintOptions();
            continue;
        }
        char* value = argv[i + 1];
        switch (option[1]) {
            case 'h':
                if (length > 2 && option[2] == 'e') {
                    PrintOptions();  // -help
                } else {
                    strHost = value;
                }
                break;
            case 'p':
                iPort = readInt(value);
                portGiven = true;
                portText = value;
                break;
            case 'n':
                iNumber = readInt(value);
                numberGiven = true;
                numberText = value;
                break;
            case 't':
                strTeamName = value;
                break;
            case 'r':
                break;  // accepted for compatibility; has no effect
            default:
                PrintOptions();
                break;
        }
    }
}

bool isValidTeamName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (c == '(' || c == ')' || c == '"' || c == ' ' || c == '\t' || c == '\n' || c == '\v' ||
            c == '\f' || c == '\r') {
            return false;
        }
    }
    return true;
}

std::string checkOptions() {
    if (portGiven && !firstIntIsWithin(portText, kLowestPort, kHighestPort)) {
        return "Invalid port \"" + portText +
               "\" given with -port: the port must be a number from " +
               std::to_string(kLowestPort) + " to " + std::to_string(kHighestPort);
    }
    if (numberGiven && !firstIntIsWithin(numberText, kLowestNumber, kHighestNumber)) {
        return "Invalid player number \"" + numberText +
               "\" given with -number: the player number must be from " +
               std::to_string(kLowestNumber) + " to " + std::to_string(kHighestNumber);
    }
    if (!isValidTeamName(strTeamName)) {
        return "Invalid team name \"" + strTeamName +
               "\" given with -team: a team name must not be empty and must not hold "
               "parentheses, double quotes or white space";
    }
    return "";
}
