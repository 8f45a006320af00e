#ifndef UTILITIES_MATRIX_H
#define UTILITIES_MATRIX_H

#include <array>
#include <memory>

#include "Utilities/RecyclingAllocator.h"

// A small fixed-size matrix that, like Vector, is a handle: copies and assignments share the
// element storage, which is released with its last handle. Element (i, j) is row i, column j.
template <typename T, unsigned char R, unsigned char C>
class Matrix {
  public:
    using Rows = std::array<std::array<T, C>, R>;

    // All elements start at zero.
    Matrix() : d(std::allocate_shared<Rows>(RecyclingAllocator<Rows>())) {}

    // Returns false and changes nothing when (n, m) is not an element.
    bool set(int n, int m, float v) {
        if (!inRange(n, m)) return false;
        (*d)[n][m] = v;
        return true;
    }

    // Reads 0 outside the matrix rather than touching foreign memory.
    float get(int n, int m) const { return inRange(n, m) ? (*d)[n][m] : T(); }

    // Fills a 3x3 matrix row by row.
    void setElements(T a00, T a01, T a02, T a10, T a11, T a12, T a20, T a21, T a22) {
        static_assert(R == 3 && C == 3, "setElements fills a 3x3 matrix");
        *d = Rows{{{a00, a01, a02}, {a10, a11, a12}, {a20, a21, a22}}};
    }

    // Makes this the identity.
    void nuetralMatrix() {
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j) (*d)[i][j] = (i == j) ? T(1) : T(0);
    }

    std::shared_ptr<Rows> d;

  private:
    static bool inRange(int n, int m) { return n >= 0 && n < R && m >= 0 && m < C; }
};

// A new matrix; each element is summed in T from 0.
template <typename T, unsigned char R, unsigned char K, unsigned char C>
Matrix<T, R, C> operator*(const Matrix<T, R, K>& a, const Matrix<T, K, C>& b) {
    Matrix<T, R, C> result;
    for (int i = 0; i < R; ++i) {
        for (int j = 0; j < C; ++j) {
            T sum = 0;
            for (int k = 0; k < K; ++k) sum += (*a.d)[i][k] * (*b.d)[k][j];
            (*result.d)[i][j] = sum;
        }
    }
    return result;
}

#endif
