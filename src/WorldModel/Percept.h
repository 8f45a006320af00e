#ifndef WORLDMODEL_PERCEPT_H
#define WORLDMODEL_PERCEPT_H

#include <string>

#include "Utilities/Node.h"

// A leaf lookup that finds nothing gives the one-space text; such an atom is absent.
bool hasAtom(Node* node, int k);

// Reads atom k of node as a number into out. False, leaving out alone, when the node or the atom
// is missing or the reading is not a finite number (the server now and then sends "nan").
bool readFinite(Node* node, int k, float& out);

// Atom k of node as text; " " when the node or the atom is missing. The text is the leaf's own,
// valid until the tree is parsed again.
const std::string& atomText(Node* node, int k);

#endif
