#include "Utilities/Variant.h"

#include <locale.h>
#include <stdlib.h>

#include <sstream>
#include <utility>

namespace {

// Numbers in messages always use a decimal point, whatever locale the process runs in.
locale_t classicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// The longest prefix strtod accepts; 0 when no number starts the text.
double readNumber(const std::string& text) {
    const locale_t locale = classicLocale();
    if (locale == static_cast<locale_t>(0)) return strtod(text.c_str(), nullptr);
    return strtod_l(text.c_str(), nullptr, locale);
}

}  // namespace

Variant::Variant() = default;

Variant::Variant(std::string v) { set(std::move(v)); }

void Variant::set(std::string v) { storage = std::move(v); }

void Variant::set(Variant v) {
    std::ostringstream out;
    out << v;
    storage = out.str();
}

float Variant::value(float) const { return static_cast<float>(readNumber(storage)); }

double Variant::value(double) const { return readNumber(storage); }

std::string Variant::value(std::string&) const { return storage; }

std::ostream& operator<<(std::ostream& os, Variant& v) { return os << v.storage; }
