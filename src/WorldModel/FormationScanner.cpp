/*
 * Splits the text of a formation file into lines or into blank-separated tokens from one shared
 * read position, so the header scan with nextLine and the body scan with readFloat and
 * readNonBlank go on where the other stopped. The line count rises with each newline passed,
 * whether by nextLine or by skipping blanks, so lineNumber names the line of the next read.
 */
#include "WorldModel/FormationScanner.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
// The cast to unsigned char keeps the ctype functions defined for bytes above 127.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

FormationScanner::FormationScanner(std::string t) : text(std::move(t)) {}

bool FormationScanner::nextLine(std::string& result) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    // A last line without a newline leaves the line count alone, since no line follows it.
    if (end == std::string::npos) {
        result.assign(text, pos, std::string::npos);
        pos = text.size();
    } else {
        result.assign(text, pos, end - pos);  // into the line's own storage
        pos = end + 1;
        ++line;
    }
    return true;
}

void FormationScanner::skipBlanks() {
    while (pos < text.size() && isBlank(text[pos])) {
        if (text[pos] == '\n') ++line;
        ++pos;
    }
}

// Length of the decimal number starting at pos, 0 when there is none. Hexadecimal forms, "inf"
// and "nan" are not numbers in this file.
std::size_t FormationScanner::decimalLength() const {
    std::size_t p = pos;
    auto at = [this](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    if (at(p) == '+' || at(p) == '-') ++p;
    std::size_t digits = 0;
    while (isDigit(at(p))) ++p, ++digits;
    if (at(p) == '.') {
        ++p;
        while (isDigit(at(p))) ++p, ++digits;
    }
    // A lone sign or point, such as "-" or ".", has no digit and is no number.
    if (digits == 0) return 0;
    if (at(p) == 'e' || at(p) == 'E') {
        std::size_t q = p + 1;
        if (at(q) == '+' || at(q) == '-') ++q;
        // An exponent needs a digit, else the e stays outside: "2e" scans as 2 followed by the
        // word "e".
        if (isDigit(at(q))) {
            while (isDigit(at(q))) ++q;
            p = q;
        }
    }
    return p - pos;
}

FormationScanner::Token FormationScanner::readFloat(float& value, std::string& bad) {
    skipBlanks();
    if (pos >= text.size()) return Token::End;
    std::size_t length = decimalLength();
    if (length > 0) {
        std::string number = text.substr(pos, length);
        float parsed = std::strtof(number.c_str(), nullptr);
        // strtof overflows to infinity on input such as "1e40"; that word is then reported as
        // NotNumber.
        if (std::isfinite(parsed)) {
            value = parsed;
            pos += length;
            return Token::Number;
        }
    }
    std::size_t end = pos;
    while (end < text.size() && !isBlank(text[end])) ++end;
    bad = text.substr(pos, end - pos);
    return Token::NotNumber;
}

bool FormationScanner::readNonBlank(char& c) {
    skipBlanks();
    if (pos >= text.size()) return false;
    c = text[pos++];
    return true;
}
