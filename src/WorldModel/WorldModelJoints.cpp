#include <string_view>

#include "WorldModel/Percept.h"
#include "WorldModel/WorldModel.h"

namespace {

// The array slot a joint name selects, decided by its characters alone: "hj1"/"hj2" for the
// head, then l/r and l(eg)/a(rm) with the joint number in the fourth character.
float* jointSlot(WorldModel& wm, const std::string& name) {
    if (name.size() >= 3 && name[0] == 'h') {
        if (name[2] == '1') return &wm.head[0];
        if (name[2] == '2') return &wm.head[1];
        return nullptr;
    }
    if (name.size() < 4) return nullptr;
    const int k = name[3] - '0';
    const bool left = name[0] == 'l';
    const bool right = name[0] == 'r';
    if (name[1] == 'l' && k >= 1 && k <= 6) {
        if (left) return &wm.leftleg[k - 1];
        if (right) return &wm.rightleg[k - 1];
    }
    if (name[1] == 'a' && k >= 1 && k <= 4) {
        if (right) return &wm.righthand[k - 1];
        if (left) return &wm.lefthand[k - 1];
    }
    return nullptr;
}

}  // namespace

void WorldModel::setJointAngles(const std::string&) {
    for (int c = 0; c < bigTree.getSize(); ++c) {
        Node* percept = bigTree.getNode(c);
        if (percept == nullptr || percept->mHeader != std::string_view("HJ")) continue;
        const std::string& name = atomText(percept->getNode("n"), 0);
        Node* ax = percept->getNode("ax");
        if (ax == nullptr) continue;
        float* slot = jointSlot(*this, name);
        if (slot == nullptr) continue;
        // A missing or non-finite angle reads as 0, like any absent atom.
        float angle = 0;
        readFinite(ax, 0, angle);
        *slot = angle;
    }
    neck = createRotationMatrixHead(head[0], -head[1], 0);
}
