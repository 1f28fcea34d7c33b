/*
 * Table tests for TextToInt and TextToReal: which texts give a number and which give nullopt. For
 * reals that are refused, RealFaultOf says why: too small, too large, or not a number.
 */
#include "platform/TextToNumber.h"

#include <gtest/gtest.h>

namespace {

// An empty expected value means the text must be rejected.
struct IntCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

// Leading blanks are allowed but trailing ones are not. One sign is allowed, and only decimal
// digits. The int32 limits are exact: 2147483647 passes and 2147483648 is refused.
TEST(TextToInt, AcceptsDecimalIntegersOnly) {
    const IntCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"  -7", -7},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"12 ", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << '"' << c.text << '"';
}

struct RealCase {
    const char* text;
    std::optional<double> expected;
};

// Either side of the point may be empty, but not both, so "." is refused. Commas, inf, nan, hex
// floats and values that overflow give nothing.
TEST(TextToReal, AcceptsPointDecimalsWithExponent) {
    const RealCase cases[] = {
        {"20", 20.0},           {"  25.5", 25.5},      {"-1e-4", -1e-4},        {"1E4", 1e4},
        {"+.5", 0.5},           {"5.", 5.0},           {"7.5e-05", 7.5e-05},    {"1e+2", 100.0},
        {"", std::nullopt},     {".", std::nullopt},   {"1,5", std::nullopt},   {"1e", std::nullopt},
        {"inf", std::nullopt},  {"nan", std::nullopt}, {"0x1p3", std::nullopt}, {"1e400", std::nullopt},
        {"20 C", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToReal(c.text), c.expected) << '"' << c.text << '"';
}

// RealFaultOf judges the magnitude, whatever the sign. For example, "0.01e312" is 1e310, above the
// largest double, so it is TooLarge. "-0.0001e-320" is about -1e-324, below the smallest
// subnormal, so it is TooSmall. An exponent too long for any integer still counts as TooSmall.
TEST(TextToReal, SaysWhyAValueOutOfRangeHasNone) {
    const struct {
        const char* text;
        TRealFault fault;
    } cases[] = {
        {"1e-400", TRealFault::TooSmall},
        {"-0.0001e-320", TRealFault::TooSmall},
        {"1e-99999999999999999999", TRealFault::TooSmall},
        {"1e400", TRealFault::TooLarge},
        {"-123.4e307", TRealFault::TooLarge},
        {"0.01e312", TRealFault::TooLarge},
        {"abc", TRealFault::NotANumber},
        {"1e", TRealFault::NotANumber},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToReal(c.text), std::nullopt) << c.text;
        EXPECT_EQ(RealFaultOf(c.text), c.fault) << c.text;
    }
}

} // namespace
