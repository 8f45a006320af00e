#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "Utilities/Variant.h"

namespace {

struct Reading {
    std::string text;
    double expected;
};

TEST(Variant, ReadsTheLongestNumberPrefixOrZero) {
    const Reading cases[] = {
        {"12.30", 12.3}, {"-7.06", -7.06}, {" ", 0.0},     {"", 0.0},
        {"PlayOn", 0.0}, {"1e3", 1000.0},  {"  4.5", 4.5}, {"3.5abc", 3.5},
        {"0x10", 16.0},  {".5", 0.5},      {"-", 0.0},     {"1,5", 1.0},
    };
    for (const auto& c : cases) {
        const Variant v(c.text);
        EXPECT_DOUBLE_EQ(v.to<double>(), c.expected) << c.text;
        EXPECT_FLOAT_EQ(v.to<float>(), static_cast<float>(c.expected)) << c.text;
        EXPECT_EQ(v.value(double()), v.to<double>());
        EXPECT_EQ(v.value(float()), v.to<float>());
        std::string selector;
        EXPECT_EQ(v.value(selector), c.text);
        EXPECT_EQ(v.to<std::string>(), c.text);
    }
}

TEST(Variant, KeepsTextExactlyAndNarrowsToFloat) {
    const Variant v("12.30");
    EXPECT_EQ(v.to<std::string>(), "12.30");
    EXPECT_EQ(v.to<double>(), 12.3);
    EXPECT_EQ(v.to<float>(), 12.3f);
}

TEST(Variant, NegativeZeroAndSpecialForms) {
    const double negativeZero = Variant("-0.00").to<double>();
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(Variant("nan").to<double>()));
    EXPECT_EQ(Variant("-inf").to<double>(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(Variant("1e300").to<float>(), std::numeric_limits<float>::infinity());
}

TEST(Variant, SetReplacesRatherThanAppends) {
    Variant v("first");
    v.set(std::string("2"));
    EXPECT_EQ(v.to<std::string>(), "2");
    v.set(Variant("3.25"));
    EXPECT_EQ(v.to<std::string>(), "3.25");
    EXPECT_EQ(Variant().to<std::string>(), "");
}

TEST(Variant, WritesItsTextUnchanged) {
    Variant v(" 1.50 x");
    std::ostringstream out;
    out << v;
    EXPECT_EQ(out.str(), " 1.50 x");
}

// Numbers in messages use a decimal point even when the process runs in a decimal-comma locale.
TEST(Variant, ReadsDecimalPointWhateverTheLocale) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    const double read = Variant("12.30").to<double>();
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(read, 12.3);
}

}  // namespace
