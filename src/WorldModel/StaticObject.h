#ifndef WORLDMODEL_STATICOBJECT_H
#define WORLDMODEL_STATICOBJECT_H

#include "Geometry/Vector.h"

// Something on the field the agent measures: its field position, the latest measured offset
// from the agent (in head or torso axes) and its distance.
class StaticObject {
  public:
    StaticObject();

    void setPosition(const Vector<float, 3>& a);
    void setPosition(float a, float b, float c);
    // A handle on the member: later changes of the position show through it.
    Vector<float, 3> getPosition() const;

    // nort selects the head-axes slot (true) or the torso-axes slot (false).
    void setRelativePositionWithError(const Vector<float, 3>& a, bool nort);
    Vector<float, 3> getRelativePositionWithError(bool nort) const;

    void setDistance(float a);
    float getDistance() const;

    Vector<float, 3> mPosition;
    Vector<float, 3> mRelativePositionWithErrorTorso;
    Vector<float, 3> mRelativePositionWithErrorNeck;
    float mDistance;
};

#endif
