#include "Utilities/Atomic.h"

#include <utility>

void Atomic::parse(std::string s) { mValue.set(std::move(s)); }

Variant Atomic::getmValue() { return mValue; }
