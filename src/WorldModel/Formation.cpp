#include "WorldModel/Formation.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "Utilities/SettingsFile.h"
#include "WorldModel/FormationScanner.h"

namespace {

constexpr int kPlayers = 9;
constexpr int kGroups = 9;
constexpr std::size_t kMaxFileSize = 1 << 20;

// The built-in formation, used until a read completes; the same as config/formation.conf.
// Rows in file order: BeamX, BeamY, BeamT, AreaXMin, AreaXMax, AreaYMin, AreaYMax, PointX, PointY.
constexpr float kDefault[kGroups][kPlayers] = {
    {-10.0f, -8.5f, -8.5f, -6.0f, -6.0f, -6.0f, -4.0f, -0.22f, -2.5f},
    {0.0f, 2.0f, -2.0f, 3.5f, -3.5f, 0.0f, -2.0f, 0.05f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {-10.5f, -11.0f, -11.0f, -8.5f, -8.5f, -8.5f, -5.5f, -5.5f, -2.5f},
    {-8.0f, -8.0f, -8.0f, -5.0f, -5.0f, -5.0f, -2.0f, -2.0f, 1.0f},
    {-1.5f, -1.0f, -5.0f, 1.0f, -7.0f, -3.0f, -6.0f, -1.0f, -4.0f},
    {1.5f, 5.0f, 1.0f, 7.0f, -1.0f, 3.0f, 1.0f, 6.0f, 4.0f},
    {-10.0f, -8.5f, -8.5f, -6.5f, -6.5f, -6.5f, -3.5f, -3.5f, -1.0f},
    {0.0f, 2.0f, -2.0f, 3.5f, -3.5f, 0.0f, -2.5f, 2.5f, 0.0f},
};

// Stops the program when a condition the formation depends on does not hold, naming the
// condition, this source unit and the operation, like a failed assertion (but also in builds
// without assertions). Exits with a failure status rather than aborting: no core dump.
[[noreturn]] void stop(const char* condition, int line, const char* function) {
    std::cerr << "Formation.cpp:" << line << ": " << function << ": Assertion `" << condition
              << "' failed." << std::endl;
    std::exit(EXIT_FAILURE);
}

// The groups' names as the file's comment gives them, for the messages.
const char* const kGroupNames[kGroups] = {"beam x",     "beam y",     "beam rotation",
                                          "area x min", "area x max", "area y min",
                                          "area y max", "home x",     "home y"};

// Each group's values lie on the field (21 x 14 m, own goal line at x = -10.5) with a metre to
// spare, or are an angle of at most a full turn: anything beyond is a typing error.
struct Bounds {
    float min;
    float max;
};
constexpr Bounds kAlong{-11.5f, 11.5f};
constexpr Bounds kAcross{-8.0f, 8.0f};
constexpr Bounds kBounds[kGroups] = {
    kAlong, kAcross, {-360.0f, 360.0f}, kAlong, kAlong, kAcross, kAcross, kAlong, kAcross};

std::string setting(int g, int p) {
    return std::string(kGroupNames[g]) + " of player " + std::to_string(p + 1);
}

// "LINE: what: why", the part of a message after the file's name.
std::string at(int line, const std::string& what, const std::string& why) {
    return std::to_string(line) + ": " + what + ": " + why;
}

// Reads the body of the f1 record whose header the scanner has just passed into `table`; "" or
// the fault as `at` writes it.
std::string parseRecord(FormationScanner& scanner, float (&table)[kGroups][kPlayers]) {
    for (int g = 0; g < kGroups; ++g) {
        for (int p = 0; p < kPlayers; ++p) {
            std::string bad;
            float value = 0;
            const FormationScanner::Token token = scanner.readFloat(value, bad);
            const int line = scanner.lineNumber();
            if (token == FormationScanner::Token::End)
                return at(line, setting(g, p), "missing: the file ends inside the record");
            if (token == FormationScanner::Token::NotNumber) {
                if (bad[0] == '*' || bad[0] == '$')
                    return at(
                        line, setting(g, p),
                        "missing: the group holds " + std::to_string(p) + " numbers, not nine");
                return at(line, setting(g, p), "'" + bad + "' is not a number");
            }
            if (!(value >= kBounds[g].min && value <= kBounds[g].max))
                return at(line, setting(g, p),
                          settings_file::number(value) + " " +
                              settings_file::outside(kBounds[g].min, kBounds[g].max));
            table[g][p] = value;
        }
        if (g == kGroups - 1) break;
        char check = 0;
        if (!scanner.readNonBlank(check))
            return at(scanner.lineNumber(), setting(g + 1, 0),
                      "missing: the file ends inside the record");
        if (check != '*') {
            const bool number =
                std::isdigit(static_cast<unsigned char>(check)) != 0 || check == '.';
            return at(scanner.lineNumber(), kGroupNames[g],
                      number ? std::string("more than nine numbers (a '*' ends each group)")
                             : "expected '*' before the next group, found '" +
                                   std::string(1, check) + "'");
        }
    }
    return "";
}

// Reads the text of a formation file into `table`: exactly one f1 record (other records are
// skipped) and the "$" line that ends the file. "" or the fault as `at` writes it.
std::string parse(std::string text, float (&table)[kGroups][kPlayers]) {
    FormationScanner scanner(std::move(text));
    std::string current;
    int recordLine = 0;
    for (;;) {
        const int line = scanner.lineNumber();
        if (!scanner.nextLine(current))
            return at(line, "'$'", "missing: the file ends before the '$' line that closes it");
        if (!current.empty() && current[0] == '$') {
            if (recordLine == 0) return at(line, "f1", "missing: no f1 record before the '$' line");
            return "";
        }
        if (current.size() < 2 || current[0] != 'f' || current[1] != '1') continue;
        if (recordLine != 0)
            return at(line, "f1",
                      "a second f1 record; the first starts on line " + std::to_string(recordLine));
        recordLine = line;
        const std::string fault = parseRecord(scanner, table);
        if (!fault.empty()) return fault;
        // The rest of the line that holds the last number: the "$", a comment, or nothing.
        const int last = scanner.lineNumber();
        if (!scanner.nextLine(current)) continue;
        const std::size_t word = current.find_first_not_of(" \t\r");
        if (word != std::string::npos && current[word] == '$') return "";
        if (word != std::string::npos && current[word] != '#')
            return at(last, setting(kGroups - 1, kPlayers - 1),
                      "'" + current.substr(word) + "' after the record's last number");
    }
}

}  // namespace

#define FORMATION_REQUIRE(ok, condition) \
    ((ok) ? (void)0 : stop(condition, __LINE__, __PRETTY_FUNCTION__))

Formation::Formation() : readComplete(false) { copyFrom(kDefault); }

float* Formation::group(int g) {
    float* groups[kGroups] = {BeamX,    BeamY,    BeamT,  AreaXMin, AreaXMax,
                              AreaYMin, AreaYMax, PointX, PointY};
    return groups[g];
}

void Formation::copyFrom(const float (&table)[9][9]) {
    for (int g = 0; g < kGroups; ++g)
        for (int p = 0; p < kPlayers; ++p) group(g)[p] = table[g][p];
}

void Formation::open(const char* address) {
    fileName = address;
    if (fin.is_open()) fin.close();
    fin.clear();
    fin.open(address);
}

void Formation::close() {
    if (fin.is_open()) fin.close();
}

bool Formation::read(const std::string& path, std::string& error) {
    open(path.c_str());
    return readOpenFile(error);
}

void Formation::getFile(int) {
    std::string error;
    if (!readOpenFile(error)) std::cerr << error << "; keeping the previous formation" << std::endl;
}

bool Formation::readOpenFile(std::string& error) {
    readComplete = false;
    if (!fin.is_open()) {
        error = fileName + ": cannot open the formation file";
        return false;
    }
    // A formation is a few kilobytes; the bound keeps a wrong file (or a device) from filling
    // memory or reading for ever.
    std::string text;
    char chunk[4096];
    while (text.size() <= kMaxFileSize && fin.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(fin.gcount()));
    const bool failed = fin.bad();
    fin.close();
    if (failed) {
        error = fileName + ": cannot read the formation file";
        return false;
    }
    if (text.size() > kMaxFileSize) {
        error = fileName + ": longer than " + std::to_string(kMaxFileSize) +
                " bytes, not a formation file";
        return false;
    }
    // Records are read into a copy and take effect only once the whole file has been read.
    float staged[kGroups][kPlayers];
    const std::string fault = parse(std::move(text), staged);
    if (!fault.empty()) {
        error = fileName + ":" + fault;
        return false;
    }
    copyFrom(staged);
    readComplete = true;
    return true;
}

Vector<float, 3> Formation::getPosition(int playernum) {
    FORMATION_REQUIRE(playernum < 10, "playernum<10");
    FORMATION_REQUIRE(playernum > 0, "playernum>0");
    Vector<float, 3> result;
    result.set(0, BeamX[playernum - 1]);
    result.set(1, BeamY[playernum - 1]);
    result.set(2, BeamT[playernum - 1]);
    return result;
}

Vector<float, 4> Formation::getLimitArea(int pn) {
    FORMATION_REQUIRE(pn < 10, "pn<10");
    FORMATION_REQUIRE(pn > 0, "pn>0");
    Vector<float, 4> result;
    result.set(0, AreaXMin[pn - 1]);
    result.set(1, AreaXMax[pn - 1]);
    result.set(2, AreaYMin[pn - 1]);
    result.set(3, AreaYMax[pn - 1]);
    return result;
}

Vector<float, 2> Formation::getPoint(int pn) {
    FORMATION_REQUIRE(pn < 10, "pn<10");
    FORMATION_REQUIRE(pn > 0, "pn>0");
    Vector<float, 2> result;
    result.set(0, PointX[pn - 1]);
    result.set(1, PointY[pn - 1]);
    return result;
}
