#ifndef WORLDMODEL_FORMATION_H
#define WORLDMODEL_FORMATION_H

#include <fstream>
#include <string>

#include "Geometry/Vector.h"

// The formation file: for each of the nine players of a side its beam pose before kick-off, the
// rectangle of the field it looks after and its home point in that rectangle. Element k of every
// array belongs to player number k+1. Field frame: metres, own goal at x = -10.5; angles in
// degrees.
//
// Until a read completes the arrays hold the built-in formation, the same places as the shipped
// config/formation.conf, so that an agent that joins a running game has sensible areas. A file
// holds exactly one f1 record (nine groups of nine numbers, "*" between groups, each number on
// the field or an angle of at most a full turn) and ends with a "$" line. A read that fails
// (missing file, a word for a number, a group too short or too long, a second f1 record, no "$"
// line) changes nothing: the robot is never beamed to a half-read place.
class Formation {
  public:
    Formation();

    // Opens the named file for reading. A file that cannot be opened is reported by getFile.
    void open(const char* address);
    // Reads the file opened by `open`, then closes it. A fault goes to standard error as one line
    // ("PATH:LINE: setting: why; keeping the previous formation") and changes nothing.
    void getFile(int);
    // Opens and reads `path` as getFile does; on a fault returns false with the line in `error`
    // (without the "keeping" part) and changes nothing.
    bool read(const std::string& path, std::string& error);
    void close();
    // True when the last getFile reached the "$" line without error.
    bool lastReadComplete() const { return readComplete; }

    // Beam x, y and rotation of a player (1 to 9; any other number stops the program).
    Vector<float, 3> getPosition(int playernum);
    // AreaXMin, AreaXMax, AreaYMin, AreaYMax of a player.
    Vector<float, 4> getLimitArea(int pn);
    // Home point of a player.
    Vector<float, 2> getPoint(int pn);

    std::ifstream fin;
    float BeamX[9];
    float BeamY[9];
    float BeamT[9];
    float AreaXMin[9];
    float AreaXMax[9];
    float AreaYMin[9];
    float AreaYMax[9];
    float PointX[9];
    float PointY[9];

  private:
    bool readOpenFile(std::string& error);
    // The array of group g in file order (BeamX first, PointY last).
    float* group(int g);
    void copyFrom(const float (&table)[9][9]);

    std::string fileName;  // for diagnostics
    bool readComplete;
};

#endif
