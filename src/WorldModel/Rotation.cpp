/*
 * Builds the rotations about the three axes and applies a 3x3 matrix to a vector.
 */
#include "WorldModel/Rotation.h"

#include <cmath>

#include "Geometry/Converter.h"

Matrix<float, 3, 3> rotationX(double a) {
    const float c = Converter::cosDeg(a);
    const float s = Converter::sinDeg(a);
    Matrix<float, 3, 3> r;
    // Right-handed: rotationX(90) takes the y axis (0,1,0) to (0,0,1).
    r.setElements(1, 0, 0, 0, c, -s, 0, s, c);
    return r;
}

Matrix<float, 3, 3> rotationY(double a) {
    const float c = Converter::cosDeg(a);
    const float s = Converter::sinDeg(a);
    Matrix<float, 3, 3> r;
    r.setElements(c, 0, s, 0, 1, 0, -s, 0, c);
    return r;
}

Matrix<float, 3, 3> rotationZ(double a) {
    const float c = Converter::cosDeg(a);
    const float s = Converter::sinDeg(a);
    Matrix<float, 3, 3> r;
    r.setElements(c, -s, 0, s, c, 0, 0, 0, 1);
    return r;
}

Vector<float, 3> applyTo(const Matrix<float, 3, 3>& m, const Vector<float, 3>& v) {
    Matrix<float, 3, 3> column;
    // Only column 0 is filled and only column 0 of the product is read, since that column of the
    // product depends only on column 0 of the factor.
    for (int k = 0; k < 3; ++k) column.set(k, 0, v.get(k));
    const Matrix<float, 3, 3> product = m * column;
    Vector<float, 3> result;
    result.setElements(product.get(0, 0), product.get(1, 0), product.get(2, 0));
    return result;
}

bool isFinite(const Vector<float, 3>& v) {
    return std::isfinite(v.get(0)) && std::isfinite(v.get(1)) && std::isfinite(v.get(2));
}
