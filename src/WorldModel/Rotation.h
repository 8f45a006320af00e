#ifndef WORLDMODEL_ROTATION_H
#define WORLDMODEL_ROTATION_H

#include "Geometry/Vector.h"
#include "Utilities/Matrix.h"

// Rotations about the x, y and z axes by an angle in degrees (sine and cosine in double, stored
// as float).
Matrix<float, 3, 3> rotationX(double a);
Matrix<float, 3, 3> rotationY(double a);
Matrix<float, 3, 3> rotationZ(double a);

// m applied to the column vector v, formed through the matrix product with v in column 0 so that
// the rounding is that of the product.
Vector<float, 3> applyTo(const Matrix<float, 3, 3>& m, const Vector<float, 3>& v);

bool isFinite(const Vector<float, 3>& v);

#endif
