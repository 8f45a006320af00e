#ifndef GEOMETRY_VECTOR_H
#define GEOMETRY_VECTOR_H

#include <array>
#include <cmath>
#include <memory>

#include "Utilities/RecyclingAllocator.h"

namespace Converter {
double atan2Deg(double y, double x);
}

// A small fixed-size vector that is a handle on a shared element array: copies (construction,
// passing and returning by value) share the elements, so a set through one is seen through all.
// operator= is the only element copy. The array is released with its last handle.
// Element 0 is x, 1 is y, 2 is z.
template <typename T, int N>
class Vector {
  public:
    // New elements start at zero.
    Vector() : d(newElements()) {}
    Vector(const Vector& other) = default;

    // Copies the values into this vector's own array; the handles stay apart.
    Vector& operator=(const Vector& other) {
        for (int i = 0; i < N; ++i) d[i] = other.d[i];
        return *this;
    }

    // Returns false and changes nothing when n is not an element index.
    bool set(int n, T v) {
        if (n < 0 || n > N - 1) return false;
        d[n] = v;
        return true;
    }

    // Reads 0 for an index that is not an element index rather than touching foreign memory.
    T get(int n) const { return (n < 0 || n > N - 1) ? T() : d[n]; }

    void setElements(T a, T b, T c) {
        static_assert(N == 3, "setElements needs three elements");
        d[0] = a;
        d[1] = b;
        d[2] = c;
    }

    Vector operator+(const Vector& other) const {
        Vector result;
        for (int i = 0; i < N; ++i) result.d[i] = d[i] + other.d[i];
        return result;
    }

    Vector& operator+=(const Vector& other) {
        for (int i = 0; i < N; ++i) d[i] += other.d[i];
        return *this;
    }

    Vector operator-(const Vector& other) const {
        Vector result;
        for (int i = 0; i < N; ++i) result.d[i] = d[i] - other.d[i];
        return result;
    }

    // Divides in double and stores the quotient as T; no check for zero.
    Vector operator/(const double& divisor) const {
        Vector result;
        for (int i = 0; i < N; ++i) result.d[i] = static_cast<T>(d[i] / divisor);
        return result;
    }

    // Returns the scaled vector and leaves this one unchanged: callers rely on it.
    Vector operator*=(const float& factor) const {
        Vector result;
        for (int i = 0; i < N; ++i) result.d[i] = d[i] * factor;
        return result;
    }

    float getMagnitude() const {
        static_assert(N == 3, "getMagnitude needs three elements");
        return std::sqrt(static_cast<float>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    }

    float getDistanceTo(Vector p) const { return (*this - p).getMagnitude(); }

    // Heading of the x-y projection in degrees; 0 for a zero vector.
    double getDirection() const {
        static_assert(N >= 2, "getDirection needs x and y");
        return Converter::atan2Deg(d[1], d[0]);
    }

    std::shared_ptr<T[]> d;

  private:
    // One recycled block holds the count and the elements; d points at the elements in it.
    static std::shared_ptr<T[]> newElements() {
        using Elements = std::array<T, N>;
        const std::shared_ptr<Elements> block =
            std::allocate_shared<Elements>(RecyclingAllocator<Elements>());
        return std::shared_ptr<T[]>(block, block->data());
    }
};

// Three doubles: hip and ankle targets and the beam position.
class VecPosition : public Vector<double, 3> {
  public:
    VecPosition(double x, double y, double z) {
        set(0, x);
        set(1, y);
        set(2, z);
    }
    using Vector<double, 3>::operator=;
};

// 1, -1 or 0 (also 0 for NaN, which has no sign to give).
int sign(double d);

#endif
