/*
 * Tests the number formatting: exponent form with a three-digit exponent, a general form switching
 * between fixed and exponent, fixed decimals, right-aligned integers, and the shortest text for a
 * real. Infinities and NaN print as INF, -INF and NAN, negative zero prints without a sign, and
 * decimal ties round away from zero. The last test checks that AppendE10_3 appends exactly what
 * FormatE10_3 returns, over hand-picked values and tens of thousands of pseudo-random doubles.
 */
#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// std::nan is not constexpr, so this constant is only const.
const double kNaN = std::nan("");

struct RealCase {
    double value;
    const char* expected;
};

// Rounding can carry into the exponent: 9.996 rounds to 10.0 and prints 1.00E+001. 1.125 is exact
// in binary and rounds up as a tie, while the double nearest 9.995 lies just below it and gives
// 9.99.
TEST(FormatExp, ThreeSignificantDigitsAndThreeExponentDigits) {
    const RealCase cases[] = {
        {1234.5, "1.23E+003"},
        {0.0, "0.00E+000"},
        {-0.0, "0.00E+000"},
        {-1234.5, "-1.23E+003"},
        {9.996, "1.00E+001"},
        {9.994, "9.99E+000"},
        {1.0, "1.00E+000"},
        {0.000123456, "1.23E-004"},
        {1e100, "1.00E+100"},
        {1.5e-300, "1.50E-300"},
        {2.5e-320, "2.50E-320"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {kNaN, "NAN"},
        // Decimal ties round away from zero.
        {1.125, "1.13E+000"},
        {-1.125, "-1.13E+000"},
        {9.995, "9.99E+000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatExp(c.value, 0, 3), c.expected) << c.value;
    // FormatE10_3 right-aligns to ten characters, so a positive value gets one leading space.
    EXPECT_EQ(FormatE10_3(1234.5), " 1.23E+003");
    EXPECT_EQ(FormatE10_3(-1234.5), "-1.23E+003");
    EXPECT_EQ(FormatE10_3(kInf), "       INF");
    EXPECT_EQ(FormatE10_3(-kInf), "      -INF");
    EXPECT_EQ(FormatE10_3(kNaN), "       NAN");
}

// With four significant digits, a value is fixed if it rounds below 10^4 and is at least 0.00001;
// otherwise it uses exponent form, trailing zeros dropped. 9999.6 rounds to 10000 and gives
// "1E+004".
TEST(FormatGeneral, FixedUntilFourIntegerDigitsOrBelowOneHundredThousandth) {
    const RealCase cases[] = {
        {1.23, "1.23"},
        {0.0, "0"},
        {15.0, "15"},
        {1.5, "1.5"},
        {-1.23, "-1.23"},
        {9999.0, "9999"},
        {12345.0, "1.235E+004"},
        {9999.6, "1E+004"},
        {0.00001, "0.00001"},
        {0.0000099, "9.9E-006"},
        {0.0001234, "0.0001234"},
        {3.14159, "3.142"},
        {100.0, "100"},
        {0.5, "0.5"},
        {-0.0, "0"},
        {kInf, "INF"},
        {kNaN, "NAN"},
        {-kInf, "-INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, 0, 4), c.expected) << c.value;
    // FormatG12_4 right-aligns to twelve characters.
    EXPECT_EQ(FormatG12_4(1.23), "        1.23");
    EXPECT_EQ(FormatG12_4(-12345.0), " -1.235E+004");
    EXPECT_EQ(FormatG12_4(kNaN), "         NAN");
}

TEST(FormatFixed, DecimalsAndWidth) {
    EXPECT_EQ(FormatF8_3(25.0), "  25.000");
    EXPECT_EQ(FormatF8_3(-3.14159), "  -3.142");
    // -0.0001 rounds to zero and, like negative zero, prints without a minus.
    EXPECT_EQ(FormatF8_3(-0.0001), "   0.000");
    // A wider number is not cut: 123456.789 fills ten characters against the width of 8.
    EXPECT_EQ(FormatF8_3(123456.789), "123456.789");
    EXPECT_EQ(FormatF5_1(20.04), " 20.0");
    EXPECT_EQ(FormatF5_1(99.95), "100.0");
    EXPECT_EQ(FormatF5_1(kNaN), "  NAN");
    EXPECT_EQ(FormatF8_3(-kInf), "    -INF");
    // 0.0625 is exact in binary, so the tie rounds away from zero to 0.063.
    EXPECT_EQ(FormatF8_3(0.0625), "   0.063"); // a tie rounds away from zero
    EXPECT_EQ(FormatF5_1(0.04), "  0.0");
    EXPECT_EQ(FormatF5_1(0.05), "  0.1");
    EXPECT_EQ(FormatF5_1(-99.96), "-100.0");
    // Large values are written out in full, with no switch to exponent form.
    EXPECT_EQ(FormatFixed(1e20, 0, 1), "100000000000000000000.0");
    EXPECT_EQ(FormatFixed(2.5, 0, 0), "3");
}

TEST(FormatD10, RightAligned) {
    EXPECT_EQ(FormatD10(0), "         0");
    EXPECT_EQ(FormatD10(-3), "        -3");
    EXPECT_EQ(FormatD10(2147483647), "2147483647");
    // -2147483648 takes eleven characters, one more than the width, and is passed as long long.
    EXPECT_EQ(FormatD10(-2147483648LL), "-2147483648");
}

// Fixed from 0.0001 to below 1e15, exponent form otherwise without padding or sign for a positive
// exponent. At most fifteen significant digits appear, as 1/3 shows.
TEST(FormatReal, ShortestTextThatReadsBack) {
    const RealCase cases[] = {
        {20.0, "20"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {1e-5, "1E-5"},
        {0.0001, "0.0001"},
        {1.5e-7, "1.5E-7"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {1.25e20, "1.25E20"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.3, "2.3"},
        {123456.789, "123456.789"},
        {kInf, "INF"},
        {-kInf, "-INF"},
        {kNaN, "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatReal(c.value), c.expected) << c.value;
}

TEST(FormatExp, AppendE10_3WritesWhatFormatE10_3Writes) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  9.995,
                                  -9.995,
                                  0.0009995,
                                  1.225,
                                  1.235,
                                  99.95,
                                  999.5,
                                  1e300,
                                  -1e-300,
                                  5e-324,
                                  -5e-324,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  9.9949999999999999,
                                  kInf,
                                  -kInf,
                                  kNaN,
                                  1010.0,
                                  -0.000005,
                                  20.0};
    // Doubles from every binade, their neighbours and the decimal ties near them.
    std::uint64_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        // One 64-bit step with wraparound; the same seed gives the same sequence on every run.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        double v;
        // Rotating right by one moves the low bit into the sign, and memcpy turns the bits into a
        // double of any sign and binade, including subnormals and NaNs.
        const std::uint64_t bits = seed >> 1 | (seed & 1) << 63;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // The neighbour one unit in the last place nearer zero.
        values.push_back(std::nextafter(v, 0.0));
        // (seed >> 40) % 40 - 25 gives powers of ten from 10^-25 to 10^14. A five-digit integer
        // scaled by one of them, plus 0.0005, lands on or near a decimal tie.
        values.push_back(static_cast<double>(seed % 100000) *
                             std::pow(10.0, static_cast<int>(seed >> 40) % 40 - 25) +
                         0.5e-3);
    }
    for (double v : values) {
        std::string out = "x";
        AppendE10_3(out, v);
        // hexfloat prints the exact bits of a failing value.
        ASSERT_EQ(out, "x" + FormatE10_3(v)) << std::hexfloat << v;
    }
}

} // namespace
