#ifndef WORLDMODEL_FORMATIONSCANNER_H
#define WORLDMODEL_FORMATIONSCANNER_H

#include <cstddef>
#include <string>

// Walks through the text of a formation file in its two modes: whole lines for the header scan,
// and blank-separated tokens (across line breaks) for a record's body. Keeps the line number of
// the read position for diagnostics. Never reads past the end of the text.
class FormationScanner {
  public:
    explicit FormationScanner(std::string text);

    // The rest of the current line, without its newline; the position moves to the next line.
    // False at the end of the text.
    bool nextLine(std::string& line);

    enum class Token { Number, End, NotNumber };
    // Skips blanks and reads one decimal number (optional sign, digits with an optional ".",
    // optional exponent). A number stops at the first character that cannot continue it, so "*"
    // may stand right after it. On NotNumber, `bad` holds the offending word and the position is
    // left on it.
    Token readFloat(float& value, std::string& bad);

    // Skips blanks and takes the next character. False at the end of the text.
    bool readNonBlank(char& c);

    // Line of the read position, counted from 1.
    int lineNumber() const { return line; }

  private:
    void skipBlanks();
    std::size_t decimalLength() const;

    std::string text;
    std::size_t pos = 0;
    int line = 1;
};

#endif
