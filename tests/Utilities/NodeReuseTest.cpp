// A root is re-parsed every cycle and keeps the previous cycle's elements for reuse: the tree it
// builds must still be exactly the tree of the new message, with nothing left of earlier ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ReferenceTree.h"
#include "TreeDump.h"
#include "Utilities/Node.h"
#include "support/CaptureFile.h"

namespace {

// FNV-1a over a text: a short fingerprint of a whole recording's trees.
uint64_t fingerprint(const std::string& text, uint64_t hash) {
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

struct Recording {
    const char* file;
    size_t messages;
    uint64_t treesFingerprint;  // of every tree's exactDump in order, taken with the first parser
};

// Every recorded message, parsed in recorded order into one root as the world model does, gives
// the same headers and leaves as the plain grouping rules and as the parser that allocated every
// element anew (its fingerprints are fixed here).
TEST(NodeRecorded, EveryRecordedTreeIsUnchanged) {
    const Recording recordings[] = {
        {"standing.txt", 201, 7728394745661269556ULL},
        {"playon.txt", 261, 11014876810374093567ULL},
        {"kickoff_left.txt", 151, 10596230602987569382ULL},
    };
    for (const Recording& recording : recordings) {
        const std::vector<std::string> messages = readCapture(recording.file);
        EXPECT_EQ(messages.size(), recording.messages) << recording.file;
        Node root;
        uint64_t hash = 14695981039346656037ULL;
        for (size_t k = 0; k < messages.size(); ++k) {
            root.fParse(messages[k]);
            const std::string dump = exactDump(&root);
            ASSERT_EQ(dump, Reference::message(messages[k])) << recording.file << " line " << k + 1;
            hash = fingerprint(dump, hash);
        }
        EXPECT_EQ(hash, recording.treesFingerprint) << recording.file;
    }
}

struct Sequence {
    std::string first;
    std::string second;
};

TEST(NodeReuse, ReparseLeavesNothingOfTheEarlierTree) {
    const std::vector<std::string> playon = readCapture("playon.txt");
    ASSERT_GT(playon.size(), 2u);
    const std::string& vision = playon[0];
    const std::string& plain = playon[1];
    ASSERT_NE(vision.find("(See "), std::string::npos);
    ASSERT_EQ(plain.find("(See "), std::string::npos);

    const Sequence cases[] = {
        {vision, plain},
        {plain, vision},
        {vision, "(x)"},
        // Longer texts are replaced, not overwritten in part.
        {"(LongHeaderName (pol 123456789.123456789 1 2 3 4 5 6))", "(h (p 7))"},
        // A position that held a leaf now holds a group and the other way round.
        {"(a b (c 1) d)", "(a (b 2) c (d))"},
        {"(a (b (c (d (e 1)))))", "(a 1 2 3 4 5 6)"},
        {"(a 1 2 3 4 5 6)", "(a (b (c (d (e 1)))))"},
        // Doubled spaces give empty groups and all-blank leaves.
        {"(a b  c)  (d)", "(a) (b)"},
        // A rejected message, or one nested too deep, leaves the root empty.
        {vision, "(a)(b"},
        {vision, std::string(Node::kMaxDepth + 1, '(') + std::string(Node::kMaxDepth + 1, ')')},
        {vision, ""},
        {"(a)(b", plain},
    };
    for (const Sequence& c : cases) {
        Node root;
        root.fParse(c.first);
        root.fParse(c.second);
        Node fresh;
        fresh.fParse(c.second);
        EXPECT_EQ(exactDump(&root), exactDump(&fresh)) << c.first << "\nthen\n" << c.second;
        EXPECT_EQ(exactDump(&root), Reference::message(c.second)) << c.second;
    }

    Node root;
    root.fParse(vision);
    root.fParse(plain);
    EXPECT_EQ(root.getNode("See"), nullptr);
    // A copy of a reused tree holds exactly the tree, and so does the root it was copied into.
    Node copy(root);
    EXPECT_EQ(exactDump(&copy), exactDump(&root));
    root.fParse(vision);
    copy = root;
    EXPECT_EQ(exactDump(&copy), Reference::message(vision));
}

TEST(NodeReuse, OneRootThroughManyRandomMessages) {
    std::mt19937 rng(4242);
    Node root;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int groups = 1 + round % 5; groups > 0; --groups) text += randomMessage(rng, 0);
        if (round % 7 == 0) text += ")";  // now and then a rejected message
        root.fParse(text);
        ASSERT_EQ(exactDump(&root), Reference::message(text)) << text;
    }
}

// Messages in the form the server writes (words after single spaces, groups nested and side by
// side), some with one character changed so that they leave that form somewhere.
std::string serverShapedGroup(std::mt19937& rng, int depth) {
    static const std::vector<std::string> words = {"pol",  "-0.00", "13.31", "n", "F1L",
                                                   "x\ny", "1e-3",  "a,b",   "-", "."};
    std::uniform_int_distribution<int> count(0, 4);
    std::uniform_int_distribution<size_t> word(0, words.size() - 1);
    std::uniform_int_distribution<int> coin(0, 3);
    std::string text = "(" + words[word(rng)];
    bool afterGroup = false;
    for (int n = count(rng); n > 0; --n) {
        const bool group = depth < 8 && coin(rng) == 0;
        if (!(group && afterGroup && coin(rng) == 0)) text += ' ';
        text += group ? serverShapedGroup(rng, depth + 1) : words[word(rng)];
        afterGroup = group;
    }
    return text + ")";
}

TEST(NodeReuse, ServerShapedMessagesAndNearMisses) {
    std::mt19937 rng(77);
    const std::string changes = " ()\"\tx";
    std::uniform_int_distribution<size_t> change(0, changes.size() - 1);
    std::uniform_int_distribution<int> coin(0, 2);
    Node root;
    for (int round = 0; round < 20000; ++round) {
        std::string text = coin(rng) == 0 ? " " : "";
        for (int groups = 1 + round % 4; groups > 0; --groups) {
            text += serverShapedGroup(rng, 0);
            if (coin(rng) == 0) text += ' ';
        }
        if (round % 2 == 1) {
            const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
            if (coin(rng) == 0)
                text.erase(at, 1);
            else
                text.insert(at, 1, changes[change(rng)]);
        }
        root.fParse(text);
        ASSERT_EQ(exactDump(&root), Reference::message(text)) << text;
    }
}

}  // namespace
