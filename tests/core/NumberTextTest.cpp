/*
 * Tests NumberText's prefix readers against tables of C-runtime-style results. The tables run both
 * in the default locale and under a German locale whose strtod uses a comma. It also checks
 * correctly rounded conversion and saturating truncation to int.
 */
#include "core/NumberText.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <QString>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct DecimalCase {
    const char* text;
    double expected;
};

// Leading whitespace and a sign are allowed, and reading stops at the first character that does
// not fit. So "1e" and "1e+" read as 1, "12,5" as 12, and hex, inf and nan give 0. Overflow gives
// infinity and underflow gives 0.
const DecimalCase kDecimalCases[] = {
    {" 23.2475", 23.2475},
    {"+1.5", 1.5},
    {"-0.5", -0.5},
    {".5", 0.5},
    {"5.", 5.0},
    {"1e3", 1000.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"2.5E-1x", 0.25},
    {"0x10", 0.0},
    {"inf", 0.0},
    {"nan", 0.0},
    {"12,5", 12.0},
    {"", 0.0},
    {"abc", 0.0},
    {".", 0.0},
    {"-", 0.0},
    {"\t\n 7", 7.0},
    {"153000.000", 153000.0},
    {"0.1", 0.1},
    {"1e999", std::numeric_limits<double>::infinity()},
    {"1e-999", 0.0},
};

struct IntCase {
    const char* text;
    int expected;
};

// Integers stop at the first non-digit and saturate at INT_MIN and INT_MAX.
const IntCase kIntCases[] = {
    {"56.avi", 56}, {" -42x", -42}, {"+7", 7}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    {"", 0},        {"x1", 0},      {"-", 0},  {"2147483647", INT_MAX},  {"0012", 12},
};

void ExpectTables()
{
    for (const DecimalCase& c : kDecimalCases) {
        EXPECT_EQ(NumberText::ReadDecimalPrefix(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
    }
    for (const IntCase& c : kIntCases) {
        EXPECT_EQ(NumberText::ReadIntPrefix(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
    }
}

TEST(NumberText, ReadsPrefixesAsTheCRuntimeDoes)
{
    ExpectTables();
}

TEST(NumberText, IgnoresTheUserLocale)
{
    testsupport::ScopedLocale german("de_DE.UTF-8");
    KESTROV_REQUIRE_LOCALE(german);
    // Proves the process locale really changed before the tables run again.
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the locale did not take effect";
    ExpectTables();
}

TEST(NumberText, ConvertsCorrectlyRounded)
{
    // A long mantissa must round once, not digit by digit.
    EXPECT_EQ(NumberText::ReadDecimalPrefix(u"0.30000000000000001665"), 0.3);
    // 2^53 + 1 has no double; the tie rounds to the even neighbour 2^53.
    EXPECT_EQ(NumberText::ReadDecimalPrefix(u"9007199254740993"), 9007199254740992.0);
    EXPECT_EQ(NumberText::ReadDecimalPrefix(u"-3723.2475"), -3723.2475);
}

TEST(NumberText, TruncatesEveryDoubleToAnInt)
{
    // Truncation is toward zero; NaN gives 0 and values beyond the int range saturate.
    EXPECT_EQ(NumberText::TruncateToInt(2.9), 2);
    EXPECT_EQ(NumberText::TruncateToInt(-2.9), -2);
    EXPECT_EQ(NumberText::TruncateToInt(std::nan("")), 0);
    EXPECT_EQ(NumberText::TruncateToInt(1e300), INT_MAX);
    EXPECT_EQ(NumberText::TruncateToInt(-std::numeric_limits<double>::infinity()), INT_MIN);
}

}  // namespace
