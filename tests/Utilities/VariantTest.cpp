/*
 * Tests Variant, which keeps its text and reads numbers from it. Fixed tables check that the text
 * comes back unchanged and that reading takes the longest number prefix; a large generated set is
 * compared bit for bit against strtod_l in the C locale; single cases cover negative zero, nan,
 * infinity, set, streaming and a decimal-comma process locale.
 */
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Utilities/Variant.h"

namespace {

struct Reading {
    std::string text;
    double expected;
};

// Leading blanks are skipped, the hexadecimal form is read, and reading stops at the first
// character that cannot continue a number, so "1,5" gives 1 and "PlayOn" or " " give 0.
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
        // value picks its result by the argument's type alone; each overload must agree with
        // to<T>, and the string one gives back the stored text.
        EXPECT_EQ(v.value(double()), v.to<double>());
        EXPECT_EQ(v.value(float()), v.to<float>());
        std::string selector;
        EXPECT_EQ(v.value(selector), c.text);
        EXPECT_EQ(v.to<std::string>(), c.text);
    }
}

// Comparing bit patterns tells -0.0 from 0.0 and lets NaN match NaN, where == would do neither.
uint64_t bitsOf(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Decimal texts of every shape the reading has to get exactly right: the message's own, long
// mantissas, halfway cases, exponents at the ends of the range, subnormals, trailing junk.
std::vector<std::string> decimalTexts() {
    // Two entries are built with more than 400 digits, longer than any of the generated texts.
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.00",
                                      "-0.00",
                                      "13.31",
                                      "-52.72",
                                      "1e3",
                                      "1E+3",
                                      "1e-3",
                                      ".5",
                                      "-.5",
                                      "5.",
                                      "1e",
                                      "1e+",
                                      "2.5e-x",
                                      "9007199254740993",
                                      "9007199254740992.5",
                                      "0.1",
                                      "0.30000000000000004",
                                      "2.2250738585072011e-308",
                                      "2.2250738585072014e-308",
                                      "4.9406564584124654e-324",
                                      "2.4703282292062327e-324",
                                      "2.4703282292062328e-324",
                                      "1e-400",
                                      "-1e-400",
                                      "1.7976931348623157e308",
                                      "1.7976931348623158e308",
                                      "1.7976931348623159e308",
                                      "1e309",
                                      "-1e400",
                                      "123456789012345678901234567890",
                                      "0.000000000000000000000000000001",
                                      "3.4028235e38",
                                      "3.4028236e38",
                                      "1.17549435e-38",
                                      "7.006492e-46",
                                      "00012",
                                      "0012.5e1",
                                      "-0x10",
                                      "0x1p3",
                                      "1,5",
                                      "12.30abc",
                                      "--1",
                                      "-e5",
                                      "1.2.3",
                                      "1." + std::string(400, '0') + "1",
                                      std::string(400, '9') + ".5e-390"};
    // The fixed seed gives the same 20000 texts each run: an optional minus, 1 to 20 digits, in 3
    // of 4 cases a fraction of 1 to 20 digits, and in 1 of 4 an exponent from -330 to 310, which
    // reaches past the range of double at both ends.
    std::mt19937_64 rng(31337);
    std::uniform_int_distribution<int> digits(1, 20);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-330, 310);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int round = 0; round < 20000; ++round) {
        std::string text = coin(rng) == 0 ? "-" : "";
        for (int n = digits(rng); n > 0; --n) text += static_cast<char>('0' + digit(rng));
        if (coin(rng) != 0) {
            text += '.';
            for (int n = digits(rng); n > 0; --n) text += static_cast<char>('0' + digit(rng));
        }
        if (coin(rng) == 0) text += "e" + std::to_string(exponent(rng));
        texts.push_back(text);
    }
    return texts;
}

// The reading is strtod's in the classic locale, bit for bit, however it is done.
TEST(Variant, ReadsEveryDecimalExactlyAsStrtod) {
    // A separate "C" locale object makes the expected values independent of whatever the process
    // locale is.
    const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_NE(classic, static_cast<locale_t>(0));
    for (const std::string& text : decimalTexts()) {
        const double expected = strtod_l(text.c_str(), nullptr, classic);
        const Variant v(text);
        ASSERT_EQ(bitsOf(v.to<double>()), bitsOf(expected)) << text;
        // The float expectation is the double result narrowed, so to<float> must equal that and
        // not a separate float reading of the text.
        ASSERT_EQ(bitsOf(v.to<float>()), bitsOf(static_cast<float>(expected))) << text;
    }
    freelocale(classic);
}

TEST(Variant, KeepsTextExactlyAndNarrowsToFloat) {
    // Exact equality holds because both sides are the nearest double, or float, to 12.3.
    const Variant v("12.30");
    EXPECT_EQ(v.to<std::string>(), "12.30");
    EXPECT_EQ(v.to<double>(), 12.3);
    EXPECT_EQ(v.to<float>(), 12.3f);
}

TEST(Variant, NegativeZeroAndSpecialForms) {
    // Negative zero compares equal to 0.0, so only signbit shows that the sign was kept.
    const double negativeZero = Variant("-0.00").to<double>();
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_TRUE(std::isnan(Variant("nan").to<double>()));
    EXPECT_EQ(Variant("-inf").to<double>(), -std::numeric_limits<double>::infinity());
    // 1e300 fits in a double but not in a float, so narrowing gives positive infinity.
    EXPECT_EQ(Variant("1e300").to<float>(), std::numeric_limits<float>::infinity());
}

TEST(Variant, SetReplacesRatherThanAppends) {
    Variant v("first");
    v.set(std::string("2"));
    EXPECT_EQ(v.to<std::string>(), "2");
    v.set(Variant("3.25"));
    EXPECT_EQ(v.to<std::string>(), "3.25");
    // A default-constructed Variant holds the empty text.
    EXPECT_EQ(Variant().to<std::string>(), "");
}

// Streaming writes the stored text with its blanks and trailing word, not a formatted number.
TEST(Variant, WritesItsTextUnchanged) {
    Variant v(" 1.50 x");
    std::ostringstream out;
    out << v;
    EXPECT_EQ(out.str(), " 1.50 x");
}

// Numbers in messages use a decimal point even when the process runs in a decimal-comma locale.
TEST(Variant, ReadsDecimalPointWhateverTheLocale) {
    // The locale name is copied into a string because later setlocale calls may overwrite the text
    // it points to. If neither decimal-comma locale exists, the failed calls leave the locale
    // unchanged and the test is skipped.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
    const double read = Variant("12.30").to<double>();
    // The previous locale is restored right after the read, so later tests run under it.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(read, 12.3);
}

}  // namespace
