// Parsing arbitrary text never misbehaves: every text up to the largest message the connection
// accepts is either built into a tree or rejected. Meant to run under the sanitizer build too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ReferenceTree.h"
#include "TreeDump.h"
#include "Utilities/Node.h"

namespace {

// 16384 / 4 levels of "(a " make exactly 16384 bytes, since each level adds three characters and
// one closing parenthesis.
const size_t kLargestMessage = 16384;

// Draws each character uniformly from the alphabet, which must not be empty.
std::string randomText(std::mt19937& rng, size_t length, const std::string& alphabet) {
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += alphabet[pick(rng)];
    return text;
}

TEST(NodeMalformed, MatchesThePlainGroupingRulesOnRandomMessages) {
    // Fixed seeds make any failing text reproducible from its round number.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Joins one to four groups, with a space before each group in every third round.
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
        // Texts of 1 to 40 characters from parentheses, a space, a quote, a tab, letters and a
        // digit; each text is checked both as a whole message and as a single group.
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
    // One root is reused for all 80 parses, so anything left from an earlier parse would show up
    // as a bad child.
    Node root;
    for (const auto& alphabet : alphabets) {
        for (int round = 0; round < 20; ++round) {
            // The all-bytes alphabet includes NUL and every byte above 127.
            root.fParse(randomText(rng, kLargestMessage, alphabet));
            for (int i = 0; i < root.getSize(); ++i) ASSERT_NE(root.getNode(i), nullptr);
            Node group;
            // Only that parsing finishes is checked; the group's contents are not compared.
            group.parse(randomText(rng, kLargestMessage, alphabet));
        }
    }
}

// levels copies of open, then the same number of closing parentheses.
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

// kMaxDepth nested groups are kept in full, but one more level makes fParse reject the whole
// message and leave the root empty.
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
    // A normal message parsed after these rejections must build as usual.
    root.fParse("(GS (pm PlayOn))");
    EXPECT_EQ(describeChildren(root), "GS{pm{[PlayOn]}}");
}

// With parse the group itself is the first level, so its children reach only kMaxDepth - 1 levels,
// and 4096 levels leave it with header "a" and no children.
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
