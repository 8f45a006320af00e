#ifndef BENCH_NAIVEPARSE_H
#define BENCH_NAIVEPARSE_H

#include <cstdlib>
#include <string>
#include <vector>

// The yardstick the agent's own parse is measured against: a message parsed the plain way. It
// copies the message, cuts it into string tokens, builds a tree of nodes holding strings and
// converts every leaf with atof.
struct NaiveNode {
    std::string header;
    std::vector<NaiveNode> children;
    std::vector<std::string> words;
    std::vector<double> numbers;
};

inline std::vector<std::string> naiveTokens(std::string text) {
    std::vector<std::string> tokens;
    std::string word;
    for (char c : text) {
        if (c == '(' || c == ')' || c == ' ') {
            if (!word.empty()) tokens.push_back(word);
            word.clear();
            if (c != ' ') tokens.push_back(std::string(1, c));
        } else {
            word += c;
        }
    }
    if (!word.empty()) tokens.push_back(word);
    return tokens;
}

// The group whose "(" is tokens[at]; at ends past its ")".
inline NaiveNode naiveGroup(const std::vector<std::string>& tokens, size_t& at) {
    NaiveNode node;
    ++at;
    if (at < tokens.size() && tokens[at] != "(" && tokens[at] != ")") node.header = tokens[at++];
    while (at < tokens.size() && tokens[at] != ")") {
        if (tokens[at] == "(") {
            node.children.push_back(naiveGroup(tokens, at));
        } else {
            node.words.push_back(tokens[at]);
            node.numbers.push_back(std::atof(tokens[at].c_str()));
            ++at;
        }
    }
    ++at;
    return node;
}

inline NaiveNode naiveParse(const std::string& message) {
    const std::vector<std::string> tokens = naiveTokens(message);
    NaiveNode root;
    for (size_t at = 0; at < tokens.size();) {
        if (tokens[at] == "(")
            root.children.push_back(naiveGroup(tokens, at));
        else
            ++at;
    }
    return root;
}

#endif
