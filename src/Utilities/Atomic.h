#ifndef UTILITIES_ATOMIC_H
#define UTILITIES_ATOMIC_H

#include <string>

#include "Utilities/SExpression.h"
#include "Utilities/Variant.h"

// A leaf of the message tree: one word or number, kept as text.
class Atomic : public SExpression {
  public:
    Atomic() : SExpression(false) {}

    void parse(std::string s) override;
    Variant getmValue();

    Variant mValue;
};

#endif
