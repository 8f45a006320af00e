#include "WorldModel/Formation.h"

#include <cstdlib>
#include <iostream>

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

void Formation::getFile(int) {
    readComplete = false;
    if (!fin.is_open()) {
        std::cerr << fileName << ": cannot open the formation file; keeping the previous formation"
                  << std::endl;
        return;
    }
    // A formation is a few kilobytes; the bound keeps a wrong file (or a device) from filling
    // memory or reading for ever.
    std::string text;
    char chunk[4096];
    while (text.size() <= kMaxFileSize && fin.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(fin.gcount()));
    bool failed = fin.bad();
    fin.close();
    if (failed) {
        std::cerr << fileName << ": cannot read the formation file; keeping the previous formation"
                  << std::endl;
        return;
    }
    if (text.size() > kMaxFileSize) {
        std::cerr << fileName << ": longer than " << kMaxFileSize
                  << " bytes, not a formation file; keeping the previous formation" << std::endl;
        return;
    }

    // Records are read into a copy and take effect only once the "$" line is reached.
    float staged[kGroups][kPlayers];
    for (int g = 0; g < kGroups; ++g)
        for (int p = 0; p < kPlayers; ++p) staged[g][p] = group(g)[p];

    FormationScanner scanner(std::move(text));
    std::string current;  // neither a header nor the end marker yet
    while (current.empty() || current[0] != '$') {
        if (!scanner.nextLine(current)) {
            std::cerr << fileName << ": end of file before the '$' line; keeping the previous "
                      << "formation" << std::endl;
            return;
        }
        if (current.size() < 2 || current[0] != 'f' || current[1] != '1') continue;

        // Body of a formation-1 record: nine groups of nine numbers with "*" between groups.
        // The header stays the current line, so the scan goes on with the rest of the line that
        // holds the last number.
        for (int g = 0; g < kGroups; ++g) {
            for (int p = 0; p < kPlayers; ++p) {
                std::string bad;
                FormationScanner::Token token = scanner.readFloat(staged[g][p], bad);
                if (token == FormationScanner::Token::End) {
                    std::cerr << fileName << ": end of file inside a formation record; keeping "
                              << "the previous formation" << std::endl;
                    return;
                }
                if (token == FormationScanner::Token::NotNumber) {
                    std::cerr << fileName << ":" << scanner.lineNumber()
                              << ": expected a number, found '" << bad
                              << "'; keeping the previous formation" << std::endl;
                    return;
                }
            }
            if (g == kGroups - 1) break;
            char check;
            if (!scanner.readNonBlank(check)) {
                std::cerr << fileName << ": end of file inside a formation record; keeping the "
                          << "previous formation" << std::endl;
                return;
            }
            if (check != '*')
                std::cerr << fileName << ":" << scanner.lineNumber() << ": expected '*' between "
                          << "two groups, found '" << check << "'" << std::endl;
            FORMATION_REQUIRE(check == '*', "check=='*'");
        }
    }

    copyFrom(staged);
    readComplete = true;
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
