#include <gtest/gtest.h>

#include <string>

#include "Utilities/Truncate.h"

namespace {

struct TrimCase {
    std::string input;
    std::string expected;
};

TEST(Truncate, TrimsSpacesAndTabsAtBothEndsOnly) {
    const TrimCase cases[] = {
        {"\t x y \t", "x y"},  // inner space kept
        {"   ", "   "},        // all blanks: unchanged
        {"", ""},              //
        {" ", " "},            // the one-space value of a missing leaf survives
        {"\t\t", "\t\t"},      //
        {"abc", "abc"},        //
        {"  (a b)", "(a b)"},  //
        {"x\t", "x"},          //
        {"\nx\n", "\nx\n"},    // only space and tab are blanks
        {"a \t b", "a \t b"},  //
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncate(c.input), c.expected) << "input [" << c.input << "]";
        EXPECT_EQ(truncateView(c.input), c.expected) << "input [" << c.input << "]";
    }
}

}  // namespace
