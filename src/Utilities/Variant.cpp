#include "Utilities/Variant.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <sstream>
#include <system_error>
#include <utility>

namespace {

// Numbers in messages always use a decimal point, whatever locale the process runs in.
locale_t classicLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal text as the server writes it ("-12.30", "1e-3"): from_chars reads it correctly
// rounded, as strtod does, at a fraction of the cost. Hexadecimal, blanks in front, "+", nan
// and inf are left to strtod.
bool readPlainDecimal(const std::string& text, double& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return false;
    if (!isDigit(*p) && !(*p == '.' && p + 1 != last && isDigit(p[1]))) return false;
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) return false;
    // Out of range (overflow, underflow) is left to strtod, which gives inf or the tiny value.
    return std::from_chars(first, last, out).ec == std::errc();
}

// The longest prefix strtod accepts; 0 when no number starts the text.
double readNumber(const std::string& text) {
    double value;
    if (readPlainDecimal(text, value)) return value;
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
