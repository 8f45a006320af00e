/*
 * Holds an object's field position, its measured offsets in head and in torso axes and its
 * distance as public members, behind plain setters and getters.
 */
#include "WorldModel/StaticObject.h"

// Every vector starts at the origin and the distance at 0 until a sighting sets them.
StaticObject::StaticObject() : mDistance(0) {
    mPosition.setElements(0, 0, 0);
    mRelativePositionWithErrorTorso.setElements(0, 0, 0);
    mRelativePositionWithErrorNeck.setElements(0, 0, 0);
}

void StaticObject::setPosition(const Vector<float, 3>& a) { mPosition = a; }

void StaticObject::setPosition(float a, float b, float c) { mPosition.setElements(a, b, c); }

Vector<float, 3> StaticObject::getPosition() const { return mPosition; }

void StaticObject::setRelativePositionWithError(const Vector<float, 3>& a, bool nort) {
    // Only the chosen slot is written; the other keeps its last reading.
    Vector<float, 3>& slot =
        nort ? mRelativePositionWithErrorNeck : mRelativePositionWithErrorTorso;
    slot.setElements(a.get(0), a.get(1), a.get(2));
}

Vector<float, 3> StaticObject::getRelativePositionWithError(bool nort) const {
    return nort ? mRelativePositionWithErrorNeck : mRelativePositionWithErrorTorso;
}

void StaticObject::setDistance(float a) { mDistance = a; }

float StaticObject::getDistance() const { return mDistance; }
