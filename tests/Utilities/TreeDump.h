#ifndef TESTS_UTILITIES_TREEDUMP_H
#define TESTS_UTILITIES_TREEDUMP_H

#include <string>

#include "Utilities/Atomic.h"
#include "Utilities/Node.h"

// Readable form of one tree element: a leaf as [text], a node as header{children}.
inline std::string describe(SExpression* e) {
    if (auto* leaf = dynamic_cast<Atomic*>(e)) return "[" + leaf->mValue.storage + "]";
    auto* node = dynamic_cast<Node*>(e);
    if (node == nullptr) return "?";
    std::string out = node->mHeader + "{";
    for (size_t i = 0; i < node->vec.size(); ++i) {
        if (i > 0) out += " ";
        out += describe(node->vec[i]);
    }
    return out + "}";
}

// The children of a node, described one after another.
inline std::string describeChildren(Node& node) {
    std::string out;
    for (size_t i = 0; i < node.vec.size(); ++i) {
        if (i > 0) out += " ";
        out += describe(node.vec[i]);
    }
    return out;
}

// Unambiguous form (every text length-prefixed), for comparing trees of arbitrary text.
inline std::string exactDump(SExpression* e) {
    if (auto* leaf = dynamic_cast<Atomic*>(e)) {
        return "L" + std::to_string(leaf->mValue.storage.size()) + ":" + leaf->mValue.storage;
    }
    auto* node = dynamic_cast<Node*>(e);
    if (node == nullptr) return "?";
    std::string out = "N" + std::to_string(node->mHeader.size()) + ":" + node->mHeader + "[";
    for (SExpression* child : node->vec) out += exactDump(child);
    return out + "]";
}

#endif
