// Parsing arbitrary text never misbehaves: every text up to the largest message the connection
// accepts is either built into a tree or rejected. Meant to run under the sanitizer build too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TreeDump.h"
#include "Utilities/Node.h"

namespace {

const size_t kLargestMessage = 16384;

// A plain transcription of the grouping rules, copying every piece, to check the parser
// (which cuts views and limits nesting) against on texts of modest depth.
struct Reference {
    static std::string trim(const std::string& s) {
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return s;
        const size_t last = s.find_last_not_of(" \t");
        return s.substr(first, last - first + 1);
    }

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
            if (t.size() == 1) continue;
            children += group(t);
            start = i + 1;
        }
        return "N1: [" + children + "]";
    }
};

std::string randomText(std::mt19937& rng, size_t length, const std::string& alphabet) {
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[pick(rng)];
    return text;
}

// Message-like text: groups with words, numbers and nested groups, with stray quotes, tabs and
// doubled spaces mixed in.
std::string randomMessage(std::mt19937& rng, int depth) {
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

TEST(NodeMalformed, MatchesThePlainGroupingRulesOnRandomMessages) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int groups = 1 + round % 4; groups > 0; --groups) {
            text += (round % 3 == 0) ? " " : "";
            text += randomMessage(rng, 0);
        }
        Node root;
        root.fParse(text);
        ASSERT_EQ(exactDump(&root), Reference::message(text)) << text;
    }
}

TEST(NodeMalformed, MatchesThePlainGroupingRulesOnShortGarbage) {
    std::mt19937 rng(7);
    for (int round = 0; round < 5000; ++round) {
        const std::string text = randomText(rng, 1 + round % 40, "(() \"\tab1");
        Node root;
        root.fParse(text);
        ASSERT_EQ(exactDump(&root), Reference::message(text)) << text;
        Node group;
        group.parse(text);
        ASSERT_EQ(exactDump(&group), Reference::group(text)) << text;
    }
}

TEST(NodeMalformed, LargestMessagesOfGarbageAreBuiltOrRejected) {
    std::mt19937 rng(99);
    std::string allBytes;
    for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
    const std::vector<std::string> alphabets = {allBytes, "() ", "(a )\"", "( a"};
    Node root;
    for (const auto& alphabet : alphabets) {
        for (int round = 0; round < 20; ++round) {
            root.fParse(randomText(rng, kLargestMessage, alphabet));
            for (int i = 0; i < root.getSize(); ++i) ASSERT_NE(root.getNode(i), nullptr);
            Node group;
            group.parse(randomText(rng, kLargestMessage, alphabet));
        }
    }
}

std::string nested(int levels, const std::string& open) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    return text + std::string(levels, ')');
}

// Depth of the first-child chain below a node.
int chainDepth(Node* node) {
    int depth = 0;
    while (node != nullptr && node->getSize() > 0) {
        node = node->getNode(0);
        if (node != nullptr) ++depth;
    }
    return depth;
}

TEST(NodeMalformed, NestingIsBuiltUpToTheLimitAndRejectedBeyondIt) {
    Node root;
    root.fParse(nested(Node::kMaxDepth, "(a "));
    ASSERT_EQ(root.getSize(), 1);
    EXPECT_EQ(chainDepth(&root), Node::kMaxDepth);

    root.fParse(nested(Node::kMaxDepth + 1, "(a "));
    EXPECT_EQ(root.getSize(), 0);

    // As deep as the largest message allows: rejected, and the root is reusable afterwards.
    root.fParse(nested(kLargestMessage / 4, "(a "));
    EXPECT_EQ(root.getSize(), 0);
    // Without spaces the opening parentheses all belong to one header: nothing to recurse into.
    root.fParse(nested(kLargestMessage / 2, "("));
    ASSERT_EQ(root.getSize(), 1);
    EXPECT_EQ(root.getNode(0)->getMheader(), std::string(kLargestMessage / 2 - 1, '('));
    root.fParse("(GS (pm PlayOn))");
    EXPECT_EQ(describeChildren(root), "GS{pm{[PlayOn]}}");
}

TEST(NodeMalformed, DeepGroupParsedDirectlyKeepsNothingBeyondTheLimit) {
    Node group;
    group.parse(nested(static_cast<int>(kLargestMessage / 4), "(a "));
    EXPECT_EQ(group.getMheader(), "a");
    EXPECT_EQ(group.getSize(), 0);

    Node shallow;
    shallow.parse(nested(Node::kMaxDepth, "(a "));
    EXPECT_EQ(chainDepth(&shallow), Node::kMaxDepth - 1);
}

}  // namespace
