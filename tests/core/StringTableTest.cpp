/*
 * Tests for the embedded string table and for StringTable::Parse. The embedded table must parse
 * with no errors and hold exactly the listed ids below 5000. Window texts (5000 and up) must fall
 * inside per-subsystem id blocks. Common::GetResourceString returns the stored text, or empty for
 * an unknown id. Parse must skip comments and blank lines, resolve backslash escapes and report
 * each bad or duplicate line with its line number.
 */
#include "core/StringTable.h"
#include "core/Common.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(StringTable, TheEmbeddedTableParsesCleanlyAndHoldsEveryId)
{
    const StringTable::Parsed& table = StringTable::Embedded();
    EXPECT_TRUE(table.errors.isEmpty()) << table.errors.join(QLatin1Char('\n')).toStdString();

    // This list must match the table exactly: adding or removing a text below 5000 means editing
    // it here too.
    const int ids[] = {222, 223, 224, 226, 227, 231, 232, 233, 234, 237, 238, 239, 240, 241, 242,
                       243, 244, 245, 246, 247, 250, 255, 256, 264, 265, 266, 267, 268, 270, 271,
                       272, 273, 274, 284, 285, 286, 288, 289, 290, 292, 295, 296, 297, 298, 299,
                       300, 301, 302, 310, 311, 312, 313, 314, 315, 316, 317, 318, 320};
    // The windows' own texts (5000 and up) come on top.
    const auto designed =
        std::count_if(table.texts.begin(), table.texts.end(), [](const auto& entry) { return entry.first < 5000; });
    // Comparing the count, not just a lookup of each id, also catches texts that are in the table
    // but missing from the list.
    EXPECT_EQ(std::size_t(designed), std::size(ids));
    for (int id : ids) {
        EXPECT_FALSE(Common::GetResourceString(id).isEmpty()) << id;
    }
}

TEST(StringTable, TheWindowsTextsLieInTheirSubsystemsBlocks)
{
    const auto inBlock = [](int id) {
        // The bounds are inclusive, so 5000 itself and ids such as 5100 or 6000 fall outside every
        // block.
        return id < 5000 || (id >= 5001 && id <= 5099) || (id >= 6001 && id <= 6099) || (id >= 7001 && id <= 7099);
    };
    for (const auto& [id, text] : StringTable::Embedded().texts) {
        EXPECT_TRUE(inBlock(id)) << id << " is in none of 5001-5099, 6001-6099, 7001-7099";
    }
}

TEST(StringTable, TextsComeBackAsStored)
{
    EXPECT_EQ(Common::GetResourceString(223), QString::fromUtf8("Событие"));
    EXPECT_EQ(Common::GetResourceString(256), QString::fromUtf8("Запись была сохранена.\n Вы хотите открыть папку?"));
    EXPECT_EQ(Common::GetResourceString(318), QString::fromUtf8("Не удалось сохранить запись."));
    EXPECT_EQ(Common::GetResourceString(320), QStringLiteral("Kestrov"));
    // Ids that are not in the table come back as an empty string.
    EXPECT_EQ(Common::GetResourceString(57344), QString());
    EXPECT_EQ(Common::GetResourceString(1), QString());
}

TEST(StringTable, ParseReportsBadAndDuplicateLinesAndResolvesEscapes)
{
    const StringTable::Parsed parsed = StringTable::Parse("# comment\n"
                                                          "\n"
                                                          "1\ta\\tb\\\\c\\nd\r\n"
                                                          "1\tsecond\n"
                                                          "x2\tnot a number\n"
                                                          "3 no tab\n"
                                                          "4\tbad \\q escape\n"
                                                          "5\tdangling \\\n"
                                                          "6\t\n");
    EXPECT_EQ(parsed.texts.size(), 2u);
    EXPECT_EQ(parsed.texts.at(1), QStringLiteral("a\tb\\c\nd"));
    EXPECT_EQ(parsed.texts.at(6), QString());
    // Five errors: the duplicate and the four malformed lines. Only ids 1 and 6 are kept, and
    // errors are reported in line order, counting from 1.
    ASSERT_EQ(parsed.errors.size(), 5);
    EXPECT_TRUE(parsed.errors[0].startsWith(QStringLiteral("line 4:")));
    EXPECT_TRUE(parsed.errors[0].contains(QStringLiteral("duplicate")));
}

}  // namespace
