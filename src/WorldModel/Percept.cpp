#include "WorldModel/Percept.h"

#include <cmath>

#include "Utilities/Variant.h"

namespace {

// Atom k of node, read in place; null when the node or the atom is missing, or when the atom is
// the one-space text a failed leaf lookup gives.
const Variant* presentAtom(Node* node, int k) {
    if (node == nullptr) return nullptr;
    const Variant* atom = node->findAtomic(k);
    if (atom == nullptr || (atom->storage.size() == 1 && atom->storage[0] == ' ')) return nullptr;
    return atom;
}

}  // namespace

const std::string& atomText(Node* node, int k) {
    static const std::string absent(" ");
    const Variant* atom = presentAtom(node, k);
    return atom != nullptr ? atom->storage : absent;
}

bool hasAtom(Node* node, int k) { return presentAtom(node, k) != nullptr; }

bool readFinite(Node* node, int k, float& out) {
    const Variant* atom = presentAtom(node, k);
    if (atom == nullptr) return false;
    const float value = atom->to<float>();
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
