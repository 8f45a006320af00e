#ifndef TESTS_SUPPORT_WALKFILE_H
#define TESTS_SUPPORT_WALKFILE_H

#include <fstream>
#include <sstream>
#include <string>

// The text of the walk.conf at `path` with the line that sets `name` replaced by `line`;
// `number` gets that line's number, 0 when no line sets it. Faulty files made this way follow
// the shipped file as its settings change.
inline std::string walkFileWith(const std::string& path, const std::string& name,
                                const std::string& line, int& number) {
    std::ifstream in(path);
    std::string text;
    number = 0;
    int count = 0;
    for (std::string current; std::getline(in, current);) {
        ++count;
        std::istringstream words(current.substr(0, current.find('#')));
        std::string first;
        if (words >> first && first == name) {
            current = line;
            number = count;
        }
        text += current + "\n";
    }
    return text;
}

#endif  // TESTS_SUPPORT_WALKFILE_H
