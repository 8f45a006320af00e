#ifndef WORLDMODEL_ORIENTATION_H
#define WORLDMODEL_ORIENTATION_H

#include "Geometry/Vector.h"
#include "Utilities/Matrix.h"

// Corrections of an orientation estimate (a rotation from body axes into field axes) from
// absolute references: the landmarks' directions for the heading, gravity for the tilt.

// The turn about the field's vertical, in degrees, that best aligns the seen landmarks with the
// table: `seen[k]` is landmark k's offset in view axes, `view` the estimated rotation from view
// into field axes, `landmarks[k]` its field position. The landmarks' spread around their centre
// decides the turn, so no position is needed. False (and `turn` unchanged) with fewer than two
// landmarks or landmarks too close together to tell a direction.
bool landmarkHeadingError(const Matrix<float, 3, 3>& view, const Vector<float, 3>* seen,
                          const Vector<float, 3>* landmarks, int count, double& turn);

// `orientation` turned about the field's vertical by `degrees`, which keeps its tilt.
Matrix<float, 3, 3> turnedAboutVertical(const Matrix<float, 3, 3>& orientation, double degrees);

// `orientation` tipped (without turning about the vertical) by `fraction` of the angle between
// the up direction it implies and `up`, gravity's opposite measured in body axes. The angle
// before the correction is returned in `tilt` (degrees); a zero `up` changes nothing.
Matrix<float, 3, 3> levelled(const Matrix<float, 3, 3>& orientation, const Vector<float, 3>& up,
                             double fraction, double& tilt);

// `orientation` with its tilt removed: upright, keeping the direction of its forward axis.
Matrix<float, 3, 3> upright(const Matrix<float, 3, 3>& orientation);

#endif
