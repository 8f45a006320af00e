#include "WorldModel/Percept.h"

#include <cmath>

#include "Utilities/Variant.h"

std::string atomText(Node* node, int k) {
    if (node == nullptr) return " ";
    return node->getAtomic(k).to<std::string>();
}

bool hasAtom(Node* node, int k) { return atomText(node, k) != " "; }

bool readFinite(Node* node, int k, float& out) {
    if (!hasAtom(node, k)) return false;
    const float value = node->getAtomic(k).to<float>();
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}
