#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TreeDump.h"
#include "Utilities/Atomic.h"
#include "Utilities/Node.h"
#include "Utilities/Types.h"

namespace {

struct GroupCase {
    std::string text;
    std::string header;
    std::string children;
};

TEST(NodeParse, GroupTable) {
    const GroupCase cases[] = {
        {"(now 12.30)", "now", "[12.30]"},
        {"(pol 1.2 3.4 5.6)", "pol", "[1.2] [3.4] [5.6]"},
        {"(GS (t 0.00) (pm BeforeKickOff))", "GS", "t{[0.00]} pm{[BeforeKickOff]}"},
        {"(n)", "n", ""},
        {"(n )", "n", ""},
        // A header runs to the first space or ')'.
        {"(a(b 1))", "a(b", "[1]"},
        // The all-blank piece between two spaces survives trimming as a leaf.
        {"(a b  c)", "a", "[b] [ ] [c]"},
        {"(pos (x 1) 5 (y 2))", "pos", "x{[1]} [5] y{[2]}"},
        {"(See (B (pol 1 2 3)) (F1L (pol 4 5 6)))", "See",
         "B{pol{[1] [2] [3]}} F1L{pol{[4] [5] [6]}}"},
        // Inside double quotes spaces do not cut and parentheses do not count.
        {"(say \"a b\")", "say", "[\"a b\"]"},
        {"(say \"(x)\" 2)", "say", "[\"(x)\"] [2]"},
        // Only the space separates; tabs are trimmed at the ends of a piece.
        {"(a b\tc)", "a", "[b\tc]"},
        {"(a \tb)", "a", "[b]"},
        {"", "", ""},
        {"(", "", ""},
    };
    for (const auto& c : cases) {
        Node node;
        node.parse(c.text);
        EXPECT_EQ(node.getMheader(), c.header) << c.text;
        EXPECT_EQ(describeChildren(node), c.children) << c.text;
    }
}

struct MessageCase {
    std::string text;
    std::string children;  // empty when the message is rejected
};

TEST(NodeFParse, MessageTable) {
    const MessageCase cases[] = {
        {"(time (now 12.30))(GS (t 0.00) (pm PlayOn))",
         "time{now{[12.30]}} GS{t{[0.00]} pm{[PlayOn]}}"},
        {"(a) (b)", "a{} b{}"},
        // Two spaces at top level make an extra empty child.
        {"(a)  (b)", "a{} {} b{}"},
        {" (a)", "a{}"},
        {"(a) ", "a{}"},
        {"()", "{}"},
        // Rejected: stray characters outside the groups, unbalanced, too short.
        {"(a)\n", ""},
        {"(a)x", ""},
        {"x(a)", ""},
        {"(a)(b", ""},
        {"(a))(", ""},
        {")(", ""},
        {"\t(a)", ""},
        {"(", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        Node root;
        root.fParse(c.text);
        EXPECT_EQ(root.getMheader(), " ") << c.text;
        EXPECT_EQ(describeChildren(root), c.children) << c.text;
    }
}

TEST(NodeFParse, ReparseReplacesTheTree) {
    Node root;
    root.fParse("(time (now 1.00))(GS (t 0.00) (pm PlayOn))");
    ASSERT_EQ(root.getSize(), 2);
    root.fParse("(x 1)");
    EXPECT_EQ(describeChildren(root), "x{[1]}");
    root.fParse("(x 1");  // a rejected message leaves nothing of the previous one
    EXPECT_EQ(root.getSize(), 0);
    EXPECT_EQ(root.getMheader(), " ");
}

class NodeLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        root.fParse("(time (now 12.30))(GS (t 0.00) (pm PlayOn))(GS (t 9))(pos (x 1) 5)");
    }
    Node root;
};

TEST_F(NodeLookup, ByNameFindsTheFirstDirectChildWithExactlyThatHeader) {
    Node* gs = root.getNode("GS");
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs, root.getNode(1));
    EXPECT_EQ(gs->getNode("pm")->getAtomic(0).to<std::string>(), "PlayOn");
    EXPECT_EQ(root.getNode("gs"), nullptr);   // case matters
    EXPECT_EQ(root.getNode("now"), nullptr);  // grandchildren are not searched
    EXPECT_EQ(root.getNode("G"), nullptr);    // no prefix match
}

TEST_F(NodeLookup, ByPositionOutsideTheChildrenOrOnALeafIsNull) {
    EXPECT_EQ(root.getNode(-1), nullptr);
    EXPECT_EQ(root.getNode(4), nullptr);
    EXPECT_EQ(root.getNode(0)->getMheader(), "time");
    Node* pos = root.getNode("pos");
    EXPECT_EQ(pos->getNode(1), nullptr);  // position 1 holds the leaf 5
    EXPECT_EQ(pos->getNode(5), nullptr);
}

TEST_F(NodeLookup, LeavesSkipNodesAndDefaultToOneSpace) {
    Node* pm = root.getNode("GS")->getNode("pm");
    EXPECT_EQ(pm->getAtomic(0).to<std::string>(), "PlayOn");
    EXPECT_EQ(pm->getAtomic(1).to<std::string>(), " ");
    EXPECT_EQ(pm->getAtomic(-1).to<std::string>(), " ");
    EXPECT_EQ(root.getNode("pos")->getAtomic(0).to<std::string>(), "5");
    EXPECT_EQ(root.getNode("GS")->getAtomic(0).to<double>(), 0.0);  // no leaves at all
}

TEST(NodeOwnership, CopiesAreDeepAndSurviveTheOriginalsReparse) {
    Node original;
    original.fParse("(GS (t 1.5) (pm PlayOn))");
    Node copy(original);
    Node assigned;
    assigned.fParse("(old 1)");
    assigned = original;
    original.fParse("(other 2)");
    EXPECT_EQ(describeChildren(copy), "GS{t{[1.5]} pm{[PlayOn]}}");
    EXPECT_EQ(describeChildren(assigned), "GS{t{[1.5]} pm{[PlayOn]}}");
    assigned = assigned;
    EXPECT_EQ(describeChildren(assigned), "GS{t{[1.5]} pm{[PlayOn]}}");
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every recorded message, re-parsed into one root as the world model does. Under the
// sanitizer build this also shows that re-parsing releases the previous tree.
TEST(NodeFParse, RecordedMessagesParseIntoTheirPercepts) {
    for (const char* file : {"standing.txt", "playon.txt", "kickoff_left.txt"}) {
        const auto lines = readLines(std::string(TEST_DATA_DIR) + "/" + file);
        ASSERT_FALSE(lines.empty()) << file;
        Node root;
        for (const auto& line : lines) {
            root.fParse(line);
            ASSERT_NE(root.getNode("time"), nullptr) << line;
            Node* gs = root.getNode("GS");
            ASSERT_NE(gs, nullptr) << line;
            int hingeJoints = 0;
            for (int i = 0; i < root.getSize(); ++i) {
                Node* child = root.getNode(i);
                ASSERT_NE(child, nullptr);  // nothing but groups at top level
                if (child->getMheader() == "HJ") ++hingeJoints;
            }
            EXPECT_EQ(hingeJoints, 22) << line;
            if (Node* pm = gs->getNode("pm")) {
                const std::string mode = pm->getAtomic(0).to<std::string>();
                EXPECT_NE(getPlayModeFormStr(mode.c_str()), PM_ILLEGAL) << mode;
            }
        }
    }
}

TEST(NodeFParse, RecordedMessageReadsItsValues) {
    Node root;
    root.fParse(readLines(std::string(TEST_DATA_DIR) + "/kickoff_left.txt").at(99));
    EXPECT_FLOAT_EQ(root.getNode("time")->getNode("now")->getAtomic(0).to<float>(), 3.06f);
    Node* gs = root.getNode("GS");
    EXPECT_EQ(getPlayModeFormStr(gs->getNode("pm")->getAtomic(0).to<std::string>().c_str()),
              PM_KICK_OFF_LEFT);
    EXPECT_DOUBLE_EQ(gs->getNode("t")->getAtomic(0).to<double>(), 1.10);
    Node* g2r = root.getNode("See")->getNode("G2R")->getNode("pol");
    EXPECT_DOUBLE_EQ(g2r->getAtomic(1).to<double>(), -7.32);
    EXPECT_DOUBLE_EQ(g2r->getAtomic(2).to<double>(), 1.10);
}

}  // namespace
