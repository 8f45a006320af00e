#ifndef WORLDMODEL_PERCEPT_H
#define WORLDMODEL_PERCEPT_H

#include <string>

#include "Geometry/Vector.h"
#include "Utilities/Node.h"

// A leaf lookup that finds nothing gives the one-space text; such an atom is absent.
bool hasAtom(Node* node, int k);

// Reads atom k of node as a number into out. False, leaving out alone, when the node or the atom
// is missing or the reading is not a finite number (the server now and then sends "nan").
bool readFinite(Node* node, int k, float& out);

// Atom k of node as text; " " when the node or the atom is missing. The text is the leaf's own,
// valid until the tree is parsed again.
const std::string& atomText(Node* node, int k);

// Nothing on a field of 21 m by 14 m is this far from the robot. A landmark or ball sighting
// farther away (or not a finite number) is damage and counts as not seen: its square could
// overflow, and even a finite one would throw the smoothed positions off for seconds.
constexpr double kFarthestSighting = 100;

// True when the relative position `r` is finite and no farther than kFarthestSighting.
bool isPlausibleSighting(const Vector<float, 3>& r);

#endif
