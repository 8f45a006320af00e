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

bool isPlausibleSighting(const Vector<float, 3>& r) {
    double squared = 0;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(r.get(k))) return false;
        squared += double(r.get(k)) * double(r.get(k));
    }
    return squared <= kFarthestSighting * kFarthestSighting;
}
