/*
 * Turns a message into the exactDump text of the tree it should give. message checks that only
 * groups and spaces sit at top level and that parentheses balance, then hands each top-level group
 * to group, which reads the header and cuts the body into pieces. piece trims each cut and either
 * recurses into group or makes a leaf. randomMessage makes the inputs that these results are
 * compared on.
 */
#ifndef TESTS_UTILITIES_REFERENCETREE_H
#define TESTS_UTILITIES_REFERENCETREE_H

#include <random>
#include <string>
#include <vector>

// A plain transcription of the grouping rules, copying every piece, to check the parser
// (which cuts views, reuses the previous tree and limits nesting) against on texts of modest
// depth. Results are in the form of exactDump (TreeDump.h).
struct Reference {
    // An all-blank text is returned whole, not emptied, so the piece between two spaces becomes
    // the leaf " " rather than vanishing.
    static std::string trim(const std::string& s) {
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return s;
        const size_t last = s.find_last_not_of(" \t");
        return s.substr(first, last - first + 1);
    }

    // Cuts happen at a space or ')' only at depth 0 and outside quotes, with quotes counted by
    // parity. A space starts the next piece at itself, and trim later drops it; a ')' that closes
    // a nested group stays in its piece. Example: "(a b  c)" gives the pieces "b", " " and " c",
    // hence [b] [ ] [c].
    static std::string group(const std::string& s) {
        std::string header;
        size_t j = 1;
        for (; j < s.size() && s[j] != ' ' && s[j] != ')'; ++j) header += s[j];
        std::string children;
        int depth = 0;
        int quotes = 0;
        size_t start = j + 1;
        for (size_t i = j + 1; i < s.size(); ++i) {
            if (quotes % 2 == 0 && s[i] == '(') ++depth;
            if (quotes % 2 == 0 && s[i] == ')') --depth;
            if (s[i] == '"') ++quotes;
            if (depth == 0 && (s[i] == ' ' || s[i] == ')') && quotes % 2 == 0) {
                children += piece(s.substr(start, i - start + (s[i] == ')' ? 1 : 0)));
                start = s[i] == ')' ? i + 1 : i;
            } else if (depth == -1 && s[i] == ')') {
                children += piece(s.substr(start, i - start));
                start = i;
            }
        }
        return "N" + std::to_string(header.size()) + ":" + header + "[" + children + "]";
    }

    // An empty cut, as after a nested group followed by a space, adds nothing; a leaf keeps its
    // inner blanks and quotes.
    static std::string piece(const std::string& raw) {
        const std::string t = trim(raw);
        if (t.empty()) return "";
        if (t[0] == '(') return group(t);
        return "L" + std::to_string(t.size()) + ":" + t;
    }

    static std::string message(const std::string& str) {
        const std::string empty = "N1: []";
        if (str.size() < 2) return empty;
        int depth = 0;
        for (char c : str) {
            // The check comes before the depth update, so a ')' with no open group rejects the
            // message, and so does any character but '(' or space between groups, a tab included.
            if (depth == 0 && c != '(' && c != ' ') return empty;
            depth += (c == '(') - (c == ')');
        }
        if (depth != 0) return empty;
        std::string children;
        size_t start = 0;
        for (size_t i = 0; i < str.size(); ++i) {
            depth += (str[i] == '(') - (str[i] == ')');
            if (depth != 0) continue;
            const std::string t = trim(str.substr(start, i - start + 1));
            // A lone space between groups is skipped without moving start; a wider blank stretch
            // reaches group with no '(' and gives an empty child, as in "(a)  (b)".
            if (t.size() == 1) continue;
            children += group(t);
            start = i + 1;
        }
        return "N1: [" + children + "]";
    }
};

// Message-like text: groups with words, numbers and nested groups, with stray quotes, tabs and
// doubled spaces mixed in.
inline std::string randomMessage(std::mt19937& rng, int depth) {
    static const std::vector<std::string> atoms = {"a",  "pol", "12.30", "-0.5", "\"x y\"", "\"",
                                                   "\t", " ",   "(",     ")",    "b\tc",    "()"};
    std::uniform_int_distribution<int> count(0, 4);
    std::uniform_int_distribution<size_t> atom(0, atoms.size() - 1);
    std::uniform_int_distribution<int> coin(0, 3);
    std::string text = "(" + atoms[atom(rng)];
    for (int n = count(rng); n > 0; --n) {
        text += coin(rng) == 0 ? "  " : " ";
        text += (depth < 6 && coin(rng) == 0) ? randomMessage(rng, depth + 1) : atoms[atom(rng)];
    }
    return text + (coin(rng) == 0 ? " )" : ")");
}

#endif
