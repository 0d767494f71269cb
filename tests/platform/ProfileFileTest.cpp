/*
 * Tests ProfileFile, which reads an INI-style file into lines, looks up values by section and key,
 * and rewrites the file. Reading splits on LF and CRLF only, drops a leading UTF-8 BOM, and treats
 * a missing file or a directory as empty. Lookups match ASCII names without case, take the first
 * occurrence, trim blanks and one pair of quotes, and cut long values. Writing keeps lines it does
 * not own, updates keys in place, and adds new keys at their section's end and new sections at the
 * file's end. It saves UTF-8 without a BOM, uses CRLF, and leaves the old file intact when the
 * save fails.
 */
#include "platform/ProfileFile.h"

#include "support/FileFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace testsupport;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/option.ini");

    // Writes the bytes to path and reads them back, so each test starts from exact file content.
    ProfileFile ReadBytes(const QByteArray& bytes)
    {
        WriteFileBytes(path, bytes);
        return ProfileFile::Read(path);
    }
};

struct LinesCase {
    const char* bytes;
    QStringList lines;
};

class ProfileFileLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ProfileFileLines, SplitsAtLfAndCrLfOnly)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/f.ini");
    WriteFileBytes(path, QByteArray(GetParam().bytes));
    EXPECT_EQ(ProfileFile::Read(path).Lines(), GetParam().lines);
}

// A lone CR stays inside its line. A trailing newline adds no empty line, while a blank line
// between two others does. An empty file gives no lines, and a BOM is dropped before UTF-8
// decoding.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileFileLines,
    ::testing::Values(LinesCase{"a\nb\nc", {"a", "b", "c"}}, LinesCase{"a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"a\n\nb\n", {"a", "", "b"}}, LinesCase{"a\rb\n", {"a\rb"}}, LinesCase{"", {}},
                      LinesCase{"\xEF\xBB\xBF[x]\r\nk=\xC3\xA9\r\n", {"[x]", QString::fromUtf8("k=é")}}));

TEST_F(ProfileFileTest, MissingFileIsEmpty)
{
    const ProfileFile file = ProfileFile::Read(dir.path() + QStringLiteral("/none.ini"));
    EXPECT_TRUE(file.Lines().isEmpty());
    // A missing file reads as having no lines and no keys, and Value gives a null string.
    EXPECT_EQ(file.Value(QStringLiteral("OPTION"), QStringLiteral("PLAY_VALUE")), QString());
    EXPECT_FALSE(file.Contains(QStringLiteral("OPTION"), QStringLiteral("PLAY_VALUE")));
}

TEST_F(ProfileFileTest, DirectoryReadsAsEmpty)
{
    EXPECT_TRUE(ProfileFile::Read(dir.path()).Lines().isEmpty());
}

TEST_F(ProfileFileTest, ReadSaysWhenAFileThatIsThereCouldNotBeRead)
{
    int error = -1;
    // A missing file leaves error at 0 rather than ENOENT, while a directory, which exists but
    // cannot be read, sets EISDIR.
    ProfileFile::Read(dir.path() + QStringLiteral("/none.ini"), &error);
    EXPECT_EQ(error, 0);
    ReadBytes("[A]\nk=v\n");
    ProfileFile::Read(path, &error);
    EXPECT_EQ(error, 0);
    ProfileFile::Read(dir.path(), &error);
    EXPECT_EQ(error, EISDIR);
}

TEST_F(ProfileFileTest, NamesMatchAsciiCaseInsensitively)
{
    // Section and key names are written in lower case here and looked up in upper and mixed case.
    const ProfileFile file = ReadBytes("[option]\r\nplay_value=7\r\n");
    EXPECT_EQ(file.Value(QStringLiteral("OPTION"), QStringLiteral("PLAY_VALUE")), QStringLiteral("7"));
    EXPECT_TRUE(file.Contains(QStringLiteral("Option"), QStringLiteral("Play_Value")));
    EXPECT_FALSE(file.Contains(QStringLiteral("DIRECTORY"), QStringLiteral("PLAY_VALUE")));
}

TEST_F(ProfileFileTest, NonAsciiNamesMatchOnlyExactly)
{
    // The two Cyrillic letters differ only outside ASCII, so they count as different section
    // names.
    const ProfileFile file = ReadBytes("[\xD0\xB4]\nk=1\n");  // "д"
    EXPECT_EQ(file.Value(QString::fromUtf8("д"), QStringLiteral("K")), QStringLiteral("1"));
    EXPECT_FALSE(file.Contains(QString::fromUtf8("Д"), QStringLiteral("K")));
}

TEST_F(ProfileFileTest, FirstOccurrenceWins)
{
    // The first k wins, both within one section and across a repeated header, while a key found
    // only in the second [A] is still found.
    const ProfileFile file = ReadBytes("[A]\nk=first\nk=second\n[A]\nj=other\nk=third\n");
    EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("first"));
    EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("j")), QStringLiteral("other"));
}

TEST_F(ProfileFileTest, BlanksQuotesCommentsAndLinesWithoutEquals)
{
    // Blanks around the section name, key and value are trimmed, and one matching pair of double
    // or single quotes is stripped, keeping the blanks inside. An unmatched quote stays, and only
    // the outer pair of doubled quotes goes. Lines starting with ';' after blanks are comments,
    // and lines with no '=' are ignored. The value runs from the first '=', and an empty value
    // still counts as present.
    const ProfileFile file = ReadBytes("  [ A ]  \n"
                                       "  spaced  =  some value  \n"
                                       "quoted=\"  inside  \"\n"
                                       "single='x'\n"
                                       "half=\"open\n"
                                       "twice=\"\"a\"\"\n"
                                       ";comment=1\n"
                                       "  ;indented=2\n"
                                       "no equals here\n"
                                       "eq=a=b\n"
                                       "empty=\n");
    const QString a = QStringLiteral("A");
    EXPECT_EQ(file.Value(a, QStringLiteral("spaced")), QStringLiteral("some value"));
    EXPECT_EQ(file.Value(a, QStringLiteral("quoted")), QStringLiteral("  inside  "));
    EXPECT_EQ(file.Value(a, QStringLiteral("single")), QStringLiteral("x"));
    EXPECT_EQ(file.Value(a, QStringLiteral("half")), QStringLiteral("\"open"));
    EXPECT_EQ(file.Value(a, QStringLiteral("twice")), QStringLiteral("\"a\""));
    EXPECT_FALSE(file.Contains(a, QStringLiteral(";comment")));
    EXPECT_FALSE(file.Contains(a, QStringLiteral("comment")));
    EXPECT_FALSE(file.Contains(a, QStringLiteral(";indented")));
    EXPECT_FALSE(file.Contains(a, QStringLiteral("no equals here")));
    EXPECT_EQ(file.Value(a, QStringLiteral("eq")), QStringLiteral("a=b"));
    EXPECT_TRUE(file.Contains(a, QStringLiteral("empty")));
    EXPECT_EQ(file.Value(a, QStringLiteral("empty")), QString());
}

TEST_F(ProfileFileTest, KeysBeforeAnySectionBelongToNone)
{
    // A key before the first section header does not belong to the section that follows.
    const ProfileFile file = ReadBytes("k=1\n[A]\n");
    EXPECT_FALSE(file.Contains(QStringLiteral("A"), QStringLiteral("k")));
}

TEST_F(ProfileFileTest, LongValuesAreCutTo511UnitsNeverSplittingAPair)
{
    // Value caps at 511 UTF-16 units by default; a larger third argument raises the cap, here to
    // 600 for the whole value.
    const QString long600(600, QLatin1Char('x'));
    const ProfileFile file = ReadBytes("[A]\nk=" + long600.toUtf8() + "\n");
    EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("k")), QString(511, QLatin1Char('x')));
    EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("k"), 600), long600);

    // 510 units, then U+1F600 (a surrogate pair at units 510 and 511).
    const QString pair = QString(510, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("z");
    const ProfileFile withPair = ReadBytes("[A]\nk=" + pair.toUtf8() + "\n");
    // A cut at 511 would split the pair at units 510 and 511, so the value stops at 510; with a
    // cap of 512 the pair is kept whole.
    EXPECT_EQ(withPair.Value(QStringLiteral("A"), QStringLiteral("k")), QString(510, QLatin1Char('y')));
    EXPECT_EQ(withPair.Value(QStringLiteral("A"), QStringLiteral("k"), 512), pair.left(512));
}

TEST_F(ProfileFileTest, BomLfAndCrLfReadAlike)
{
    // The same key and value with LF, with CRLF, with a BOM, and with a BOM and no final newline.
    for (const QByteArray& bytes : {QByteArray("[A]\nk=v\n"), QByteArray("[A]\r\nk=v\r\n"),
                                    QByteArray("\xEF\xBB\xBF[A]\r\nk=v"), QByteArray("\xEF\xBB\xBF[A]\nk=v\n")}) {
        const ProfileFile file = ReadBytes(bytes);
        EXPECT_EQ(file.Value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v")) << bytes.toStdString();
    }
}

TEST_F(ProfileFileTest, WriteKeepsForeignLinesUpdatesInPlaceAndAppendsAtTheSectionsEnd)
{
    ProfileFile file = ReadBytes("; my notes\n"
                                 "[DIRECTORY]\n"
                                 "root_directory = old\n"
                                 "FOREIGN=1\n"
                                 "\n"
                                 "[OTHER]\n"
                                 "x=y\n");
    // ROOT_DIRECTORY replaces root_directory in place, written with the new name's case and no
    // spaces. EVENT_DIRECTORY lands after the last key of [DIRECTORY], before the blank line. The
    // absent [OPTION] is added at the end with its keys in the order set.
    file.SetValue(QStringLiteral("DIRECTORY"), QStringLiteral("ROOT_DIRECTORY"), QStringLiteral("new"));
    file.SetValue(QStringLiteral("DIRECTORY"), QStringLiteral("EVENT_DIRECTORY"), QStringLiteral("E"));
    file.SetValue(QStringLiteral("OPTION"), QStringLiteral("PLAY_VALUE"), QStringLiteral("5"));
    file.SetValue(QStringLiteral("OPTION"), QStringLiteral("USE_LOG"), QStringLiteral("FALSE"));
    // Save returns an error_code, so false means it succeeded.
    ASSERT_FALSE(file.Save(path));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("; my notes\r\n"
                                              "[DIRECTORY]\r\n"
                                              "ROOT_DIRECTORY=new\r\n"
                                              "FOREIGN=1\r\n"
                                              "EVENT_DIRECTORY=E\r\n"
                                              "\r\n"
                                              "[OTHER]\r\n"
                                              "x=y\r\n"
                                              "[OPTION]\r\n"
                                              "PLAY_VALUE=5\r\n"
                                              "USE_LOG=FALSE\r\n"));
}

TEST_F(ProfileFileTest, WritesUtf8WithoutBomAndCrLf)
{
    // Read with a BOM and LF line ends, the file is saved without the BOM and with CRLF, and the
    // Cyrillic value reads back under a differently cased section and key.
    ProfileFile file = ReadBytes("\xEF\xBB\xBF[A]\nk=1\n");
    file.SetValue(QStringLiteral("A"), QStringLiteral("k"), QString::fromUtf8("/home/u/Документы"));
    ASSERT_FALSE(file.Save(path));
    EXPECT_EQ(ReadFileBytes(path),
              QByteArray("[A]\r\nk=/home/u/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD"
                         "\xD1\x82\xD1\x8B\r\n"));
    EXPECT_EQ(ProfileFile::Read(path).Value(QStringLiteral("a"), QStringLiteral("K")),
              QString::fromUtf8("/home/u/Документы"));
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    const QByteArray old("[A]\r\nk=1\r\n");
    ProfileFile file = ReadBytes(old);
    // The 4000-unit value makes the new file larger than the old one, which a size limit equal to
    // the old file's size forbids.
    file.SetValue(QStringLiteral("A"), QStringLiteral("k"), QString(4000, QLatin1Char('v')));
    std::error_code error;
    {
        // The limit holds only inside this block, so the checks below can read files normally.
        ScopedFileSizeLimit limit(static_cast<rlim_t>(old.size()));
        error = file.Save(path);
    }
    EXPECT_TRUE(error);
    EXPECT_EQ(ReadFileBytes(path), old);
    // The folder still holds only option.ini, so no temporary file is left after the failure.
    EXPECT_EQ(EntryNames(dir.path()), QStringList{QStringLiteral("option.ini")});
}

}  // namespace
