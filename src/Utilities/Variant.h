#ifndef UTILITIES_VARIANT_H
#define UTILITIES_VARIANT_H

#include <ostream>
#include <string>

// A text-backed value: a leaf of a message keeps its text, and readers convert it on demand.
// Text that is not a number reads as 0; no reading ever fails.
class Variant {
  public:
    Variant();
    Variant(std::string v);

    void set(std::string v);
    void set(Variant v);

    // The argument only selects the result type; its value is not used.
    float value(float) const;
    double value(double) const;
    std::string value(std::string&) const;

    template <typename T>
    T to() const;

    std::string storage;
};

template <>
inline std::string Variant::to<std::string>() const {
    std::string selector;
    return value(selector);
}

template <>
inline double Variant::to<double>() const {
    return value(double());
}

template <>
inline float Variant::to<float>() const {
    return value(float());
}

std::ostream& operator<<(std::ostream& os, Variant& v);

#endif
