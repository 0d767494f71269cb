/*
 * Tests AVIFileParser and its CFileParser base against AVI files built by the recordings fixtures.
 * Most tests write a file into a temporary FixtureFolder, open it and compare the parser's answers
 * with the AviManifest the builder fills in: stream counts, frame totals, duration, chunk offsets
 * and idx1 entries. Open must sort every input into one OpenOutcome and leave the chunk tree empty
 * unless it accepts the file, reading only a few header bytes. ParseChunks, Read, ReadDword and
 * ReadFourCC are also driven directly on handmade byte layouts.
 */
#include "recordings/AVIFileParser.h"
#include "RecordingsFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace recordingstest;
using Outcome = AVIFileParser::OpenOutcome;

// Rebuilds the idx1 entries expected for one chunk id from the manifest and compares them field by
// field with what the parser returns.
void ExpectIndexMatches(AVIFileParser& parser, const AviManifest& manifest, const std::string& id)
{
    const std::vector<IndexEntry> entries = parser.GetIndexEntries(id);
    // Entry k of idx1 belongs to the k-th indexed chunk.
    std::vector<IndexEntry> expected;
    // The first idx1 entry follows the 8-byte idx1 header. Each entry is 16 bytes.
    int64_t entryOffset = manifest.idx1Offset + 8;
    for (const auto& chunk : manifest.chunks) {
        if (!chunk.indexed) {
            continue;
        }
        if (chunk.id == id) {
            // dataOffset is the payload start, 8 bytes past the chunk header; a chunk at 532 gives
            // 540.
            expected.push_back({chunk.headerOffset + 8, entryOffset, chunk.flags});
        }
        // The offset advances for every indexed chunk, whatever its id, because idx1 interleaves
        // all streams.
        entryOffset += 16;
    }
    ASSERT_EQ(entries.size(), expected.size()) << id;
    for (size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(entries[k].dataOffset, expected[k].dataOffset) << id << ' ' << k;
        EXPECT_EQ(entries[k].entryOffset, expected[k].entryOffset) << id << ' ' << k;
        EXPECT_EQ(entries[k].flags, expected[k].flags) << id << ' ' << k;
    }
}

TEST(AVIFileParser, AnswersEveryQueryOfARecording)
{
    FixtureFolder folder;
    AviManifest manifest;
    AviFixtureOptions options;
    options.width = 1920;
    options.height = 1080;
    const QString path = folder.Write("golden.avi", options, &manifest);

    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(path));
    EXPECT_EQ(parser.GetOpenOutcome(), Outcome::Accepted);
    EXPECT_EQ(parser.GetVideoStreamCount(), 2);
    EXPECT_EQ(parser.GetStreamChunkIds(), (std::vector<std::string>{"00dc", "01dc", "02wb", "03tx"}));
    // Only the two video streams count toward the total; audio and text chunks do not.
    EXPECT_EQ(parser.GetTotalFrames(), manifest.streamCounts[0] + manifest.streamCounts[1]);
    EXPECT_EQ(parser.GetWidth(), 1920);
    EXPECT_EQ(parser.GetHeight(), 1080);
    EXPECT_EQ(parser.GetDuration(), 10);  // 221 frames at 22.056 per second
    ASSERT_NE(parser.FindVideoStreamHeader(), nullptr);
    EXPECT_EQ(parser.FindVideoStreamHeader()->offset, manifest.strhOffsets[0]);
    EXPECT_EQ(parser.FindChildByType("movi")->offset, manifest.moviOffset);
    for (const char* id : {"00dc", "01dc", "02wb", "03tx"}) {
        ExpectIndexMatches(parser, manifest, id);
    }
    EXPECT_TRUE(parser.GetIndexEntries("tx").empty());  // the prefix must stand at the start
    // The prefix "0" matches every chunk id this fixture writes.
    EXPECT_EQ(parser.GetIndexEntries("0").size(), manifest.chunks.size());
}

TEST(AVIFileParser, DurationIsLengthOverRateOverScale)
{
    FixtureFolder folder;
    // Writes a 60-frame recording whose first stream header carries the given scale, rate and
    // length, and returns the parsed duration in whole seconds.
    const auto duration = [&](uint32_t scale, uint32_t rate, uint32_t length) {
        AviFixtureOptions o = SmallRecording();
        o.frontFrames = 60;
        o.streams[0] = {scale, rate, length};
        AVIFileParser parser;
        EXPECT_TRUE(parser.Open(folder.Write("d.avi", o)));
        return parser.GetDuration();
    };
    // 1799 frames at 30 per second is 59.97 seconds, truncated to 59.
    EXPECT_EQ(duration(1, 30, 1799), 59);
    // 1800 × 1000 / 30000 = 60.
    EXPECT_EQ(duration(1000, 30000, 1800), 60);
    // A zero scale or zero rate yields 0.
    EXPECT_EQ(duration(0, 30, 1799), 0);
    EXPECT_EQ(duration(1, 0, 1799), 0);
    EXPECT_EQ(duration(1, 0x80000000u, 1799), 0);  // negative as a signed value
    EXPECT_EQ(duration(1, 30, 0x80000000u), 0);
    // 2147483647 × 1000000 does not fit an int, so the result is clamped to INT_MAX.
    EXPECT_EQ(duration(1000000, 1, 0x7FFFFFFF), INT_MAX);
}

struct OpenCase {
    const char* what;
    QString path;
    bool result;
    Outcome outcome;
    bool emptyTree;
};

TEST(AVIFileParser, OpensRecordingsAndRefusesEverythingElse)
{
    FixtureFolder folder;
    testsupport::ScopedWorkingFolder working;
    // Builds a one-second recording with 100-byte frames, padded to exactly the given file size.
    const auto exact = [](int64_t size) {
        AviFixtureOptions o;
        o.seconds = 1;
        o.frameSize = [](int, int) { return 100u; };
        o.exactSize = size;
        return o;
    };
    const auto riffSize = [](uint32_t size) {
        AviFixtureOptions o = SmallRecording();
        o.riffSize = size;
        return o;
    };
    QDir(folder.Root()).mkpath("SDEXIT");
    // Relative to the scoped working folder, so the relative path "SDEXIT/a.avi" in the table
    // resolves here.
    QDir().mkpath("SDEXIT");
    AviFixtureBuilder(exact(30720)).Write("SDEXIT/a.avi");
    QDir(folder.Root()).mkpath("d.avi");
    // A FIFO named like a recording must be refused without blocking on it.
    ASSERT_EQ(::mkfifo(folder.Path("f.avi").toUtf8().constData(), 0644), 0);
    AviFixtureOptions riffx = SmallRecording();
    riffx.riffId = "RIFX";
    const QString longName = QString(240, u'n') + ".avi";
    QDir(folder.Root()).mkpath(QString(60, u'd'));
    const QString longPath = folder.Write(QString(60, u'd') + "/" + longName, SmallRecording());
    // The long-path case needs at least 300 UTF-8 bytes.
    ASSERT_GE(longPath.toUtf8().size(), 300);

    // A 30720-byte file is set aside at the folder root and under a relative "SDEXIT/" path, but
    // accepted under an absolute path through SDEXIT. "xavi" shows the extension match is
    // case-sensitive and needs no dot. Set-aside files return true with an empty tree.
    const OpenCase cases[] = {
        {"30720 bytes", folder.Write("small.avi", exact(30720)), true, Outcome::SetAside, true},
        {"30721 bytes", folder.Write("larger.avi", exact(30721)), true, Outcome::Accepted, false},
        {"30720 bytes under SDEXIT", folder.Write("SDEXIT/b.avi", exact(30720)), true, Outcome::Accepted, false},
        {"relative SDEXIT/ at the start", "SDEXIT/a.avi", true, Outcome::SetAside, true},
        {"upper-case extension", folder.Write("x.AVI", SmallRecording()), false, Outcome::NotRecording, true},
        {"no dot before avi", folder.Write("xavi", SmallRecording()), true, Outcome::Accepted, false},
        {"0 bytes", folder.WriteBytes("empty.avi", {}), false, Outcome::NotRecording, true},
        {"RIFF size = file size", folder.Write("s1.avi", riffSize(0)), false, Outcome::Broken, true},
        {"RIFF size 0", folder.Write("s2.avi", riffSize(0)), false, Outcome::Broken, true},
        {"RIFX", folder.Write("rifx.avi", riffx), false, Outcome::NotRecording, true},
        {"directory", folder.Path("d.avi"), false, Outcome::NotRecording, true},
        {"FIFO", folder.Path("f.avi"), false, Outcome::NotRecording, true},
        {"missing", folder.Path("none.avi"), false, Outcome::Unreadable, true},
        {"300-byte path", longPath, true, Outcome::Accepted, false},
        {"Cyrillic name", folder.Write(QString::fromUtf8("запись.avi"), SmallRecording()), true, Outcome::Accepted,
         false},
    };
    {
        // The RIFF size field at least the file size.
        QByteArray bytes = ReadAll(cases[7].path);
        // Rewrites the "RIFF size = file size" case so that its size field equals the whole file
        // length.
        SetU32At(bytes, 4, static_cast<uint32_t>(bytes.size()));
        folder.WriteBytes("s1.avi", bytes);
    }
    for (const OpenCase& c : cases) {
        AVIFileParser parser;
        EXPECT_EQ(parser.Open(c.path), c.result) << c.what;
        EXPECT_EQ(parser.GetOpenOutcome(), c.outcome) << c.what;
        // Every outcome except Accepted leaves the chunk tree empty.
        EXPECT_EQ(parser.GetRootChunks().empty(), c.emptyTree) << c.what;
    }
}

TEST(AVIFileParser, RefusesAnUnreadableFile)
{
    // Permission bits do not stop root, so the test cannot fail the open there.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    FixtureFolder folder;
    const QString path = folder.Write("locked.avi", SmallRecording());
    ASSERT_EQ(::chmod(path.toUtf8().constData(), 0), 0);
    AVIFileParser parser;
    EXPECT_FALSE(parser.Open(path));
    EXPECT_EQ(parser.GetOpenOutcome(), Outcome::Unreadable);
}

TEST(AVIFileParser, ReadsFilesUpTo4GiBWithoutReadingTheirPayload)
{
    FixtureFolder folder;
    AviFixtureOptions o;
    o.seconds = 120;
    o.frontFrames = 2600;
    o.rearFrames = 10;
    // Sparse writing with 1 MiB front frames yields a file over 2.5 GiB without writing its
    // payload to disk.
    o.sparse = true;
    o.frameSize = [](int stream, int) { return stream == 0 ? 1u << 20 : 4000u; };
    AviManifest manifest;
    const QString path = folder.Write("big.avi", o, &manifest);
    ASSERT_GT(manifest.fileSize, 2500LL << 20);

    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(path));
    EXPECT_EQ(parser.GetVideoStreamCount(), 2);
    EXPECT_EQ(parser.GetTotalFrames(), 2610);
    // 2600 / 22.056 ≈ 117.9, truncated to 117.
    EXPECT_EQ(parser.GetDuration(), 117);  // 2600 / 22.056
    ExpectIndexMatches(parser, manifest, "00dc");
    ExpectIndexMatches(parser, manifest, "01dc");
    // Less than one video frame's size read in total, so Open did not read the payload.
    EXPECT_LT(parser.GetIoStats().bytes, 1u << 20);

    // Above 4 GiB - 1 RIFF cannot describe the file.
    ASSERT_EQ(::truncate(path.toUtf8().constData(), (4LL << 30) + 8), 0);
    EXPECT_FALSE(parser.Open(path));
    EXPECT_EQ(parser.GetOpenOutcome(), Outcome::TooLarge);
}

// A RIFF file with one LIST "test" holding the given children, padded
// beyond the set-aside size by a JUNK chunk after the list.
QByteArray FileWithList(const QByteArray& children)
{
    // The LIST size field excludes its own 8-byte header but includes the "test" type.
    QByteArray list = "LIST" + QByteArray(4, '\0') + "test" + children;
    SetU32At(list, 4, static_cast<uint32_t>(list.size() - 8));
    // The JUNK chunk pushes the file past 30720 bytes, so Open accepts it.
    QByteArray junk = "JUNK" + QByteArray(4, '\0') + QByteArray(32000, '\0');
    SetU32At(junk, 4, 32000);
    QByteArray file = "RIFF" + QByteArray(4, '\0') + "AVI " + list + junk;
    SetU32At(file, 4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

// The size field is written independently of the data, so it can disagree with the bytes that
// follow.
QByteArray Chunk8(const char* id, uint32_t size, const QByteArray& data = {})
{
    QByteArray chunk = QByteArray(id, 4) + QByteArray(4, '\0') + data;
    SetU32At(chunk, 4, size);
    return chunk;
}

TEST(AVIFileParser, WalkEndsAListAtABadHeaderAndKeepsWhatItFound)
{
    const QByteArray first = Chunk8("aaaa", 8, QByteArray(8, 'x'));
    struct Case {
        const char* what;
        QByteArray bad;
        bool result;
    };
    // Each case places a malformed header right after "aaaa". Only size 0 makes ParseChunks report
    // failure; the other cases end the walk but still succeed.
    const Case cases[] = {
        {"size 0", Chunk8("bbbb", 0, QByteArray(8, 'y')), false},
        {"size 5", Chunk8("bbbb", 5, QByteArray(8, 'y')), true},
        {"NUL id", Chunk8("\0bbb", 8, QByteArray(8, 'y')), true},
        {"size 0x7FFFFFFF", Chunk8("bbbb", 0x7FFFFFFF, QByteArray(8, 'y')), true},
        {"size 0xFFFFFFFF", Chunk8("bbbb", 0xFFFFFFFF, QByteArray(8, 'y')), true},
    };
    for (const Case& c : cases) {
        FixtureFolder folder;
        const QString path =
            folder.WriteBytes("w.avi", FileWithList(first + c.bad + Chunk8("cccc", 8, QByteArray(8, 'z'))));
        AVIFileParser parser;
        ASSERT_TRUE(parser.Open(path)) << c.what;
        Chunk* list = parser.FindChildByType("test");
        ASSERT_NE(list, nullptr) << c.what;
        std::vector<Chunk> walked;
        // The walk starts 12 bytes into the list, past its id, size and type, and stops at the
        // list's end.
        EXPECT_EQ(parser.ParseChunks(list->offset + 12, walked, list->offset + list->size), c.result) << c.what;
        const std::vector<Chunk>& children = parser.Children(*list);
        // The walk keeps "aaaa" and stops at the bad header, so "cccc" is never reached.
        ASSERT_EQ(children.size(), 1u) << c.what;
        EXPECT_TRUE(children[0].id.Is("aaaa"));
        // A child's type is the first four bytes of its payload, here the 'x' fill.
        EXPECT_TRUE(children[0].type.Is("xxxx"));
        // RIFF header 12 + LIST header 8 + type 4 = 24.
        EXPECT_EQ(children[0].offset, 24);
    }
}

TEST(AVIFileParser, KeepsTheRootChunkOfTheLastEightBytes)
{
    FixtureFolder folder;
    const QString path = folder.Write("golden.avi", SmallRecording());
    const QByteArray bytes = ReadAll(path);
    const uint32_t lastSize = U32At(bytes, bytes.size() - 4);
    // Guards that the last eight bytes look like a header the walk keeps: size at least 8, below
    // the file size, first id byte nonzero.
    ASSERT_TRUE(lastSize >= 8 && lastSize < static_cast<uint32_t>(bytes.size()) && bytes[bytes.size() - 8] != 0)
        << "the fixture must end in a chunk the walk keeps";

    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(path));
    // The root level holds the hdrl list and the chunk read from the final eight bytes.
    ASSERT_EQ(parser.GetRootChunks().size(), 2u);
    EXPECT_EQ(parser.GetRootChunks()[1].offset, bytes.size() - 8);
    EXPECT_EQ(parser.FindChildByType("hdrl")->offset, 12);
    EXPECT_EQ(parser.GetVideoStreamCount(), 2);
}

TEST(AVIFileParser, WithoutHdrlFallsBackToTheLastRootChunk)
{
    FixtureFolder folder;
    QByteArray junk = Chunk8("JUNK", 32000, QByteArray(32000, '\0'));
    QByteArray file = "RIFF" + QByteArray(4, '\0') + "AVI " + junk;
    SetU32At(file, 4, static_cast<uint32_t>(file.size() - 8));
    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(folder.WriteBytes("nohdrl.avi", file)));
    // With no hdrl list, the lookup falls back to the last root chunk, here JUNK, instead of
    // returning null.
    const Chunk* fallback = parser.FindChildByType("hdrl");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, &parser.GetRootChunks().back());
    EXPECT_EQ(parser.GetVideoStreamCount(), 0);
    EXPECT_EQ(parser.GetTotalFrames(), 0);
    EXPECT_EQ(parser.GetDuration(), 0);
    EXPECT_TRUE(parser.GetIndexEntries("00dc").empty());
    EXPECT_TRUE(parser.GetStreamChunkIds().empty());
}

TEST(AVIFileParser, ReadRefusesBytesOutsideTheFile)
{
    FixtureFolder folder;
    const QString path = folder.Write("golden.avi", SmallRecording());
    const int64_t size = ReadAll(path).size();
    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(path));
    char buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // A read that would cross the end of the file fails as a whole.
    EXPECT_FALSE(parser.Read(size - 4, 8, buffer));
    EXPECT_EQ(buffer[0], 1);  // untouched
    EXPECT_FALSE(parser.Read(-1, 4, buffer));
    // A zero-length read counts as a failure.
    EXPECT_FALSE(parser.Read(0, 0, buffer));
    EXPECT_TRUE(parser.Read(size - 8, 8, buffer));
    // ReadDword returns 0 and ReadFourCC an empty code when the bytes cannot be read.
    EXPECT_EQ(parser.ReadDword(size - 2), 0u);
    EXPECT_EQ(parser.ReadFourCC(size).View(), "");
    EXPECT_TRUE(parser.ReadFourCC(0).Is("RIFF"));
}

TEST(AVIFileParser, AShortReadIsAFailedRead)
{
    // The file shrinks after Open (a card pulled, a copy overwritten): reads
    // of bytes that are gone fail instead of reporting zeros as data.
    FixtureFolder folder;
    const QString path = folder.Write("golden.avi", SmallRecording());
    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(path));
    // Shrinks the file after Open, so offset 2000 no longer exists.
    ASSERT_EQ(::truncate(path.toUtf8().constData(), 1000), 0);
    char buffer[16];
    EXPECT_FALSE(parser.Read(2000, sizeof buffer, buffer));
    EXPECT_EQ(parser.ReadDword(2000), 0u);
    EXPECT_EQ(parser.ReadFourCC(2000).View(), "");
    // Bytes still present remain readable.
    EXPECT_TRUE(parser.Read(0, 4, buffer));
}

TEST(AVIFileParser, OpenReadsTheSameFewBytesWhateverTheFileSize)
{
    FixtureFolder folder;
    const auto withSize = [](int64_t bytes) {
        AviFixtureOptions o;
        o.sparse = true;
        o.rearFrames = 0;
        o.audioChunkSize = 4088;
        o.motionPerSecond = 0;
        o.gps = false;
        // frontFrames grows with the requested size, giving files of about 1 MB and 100 MB.
        o.frontFrames = static_cast<int>(bytes / 8192);
        o.frameSize = [](int, int) { return 4088u; };
        o.textChunks = std::vector<testsupport::AviTextChunk>{};
        return o;
    };
    IoStats stats[2];
    for (int i = 0; i < 2; ++i) {
        AVIFileParser parser;
        ASSERT_TRUE(parser.Open(folder.Write(QString("f%1.avi").arg(i), withSize(i == 0 ? 1'000'000 : 100'000'000))));
        stats[i] = parser.GetIoStats();
    }
    // Equal counts for a 100-fold size difference show Open reads only fixed header fields.
    EXPECT_EQ(stats[0].reads, stats[1].reads);
    EXPECT_EQ(stats[0].bytes, stats[1].bytes);
    EXPECT_LE(stats[0].reads, 6u);
    EXPECT_LE(stats[0].bytes, 64u);
}

TEST(AVIFileParser, NativePathsAreUtf8WithinPathMax)
{
    std::string native;
    // Empty paths, embedded NULs and paths longer than PATH_MAX are refused.
    EXPECT_FALSE(CFileParser::ToAnsiPath("", native));
    EXPECT_FALSE(CFileParser::ToAnsiPath(QString("a") + QChar(u'\0') + "b.avi", native));
    EXPECT_FALSE(CFileParser::ToAnsiPath("/" + QString(PATH_MAX, u'x'), native));
    ASSERT_TRUE(CFileParser::ToAnsiPath(QString::fromUtf8("/card/a\\b/запись.avi"), native));
    // Backslashes and non-ASCII characters pass through unchanged as UTF-8.
    EXPECT_EQ(native, "/card/a\\b/запись.avi");
}

TEST(AVIFileParser, BaseParserDoesNothing)
{
    // The base class answers every call with false, empty or 0.
    CFileParser base;
    std::vector<Chunk> list;
    EXPECT_FALSE(base.Open("/x.avi"));
    EXPECT_FALSE(base.ParseChunks(0, list, 100));
    EXPECT_TRUE(base.FindChunks("RIFF").empty());
    EXPECT_EQ(base.ReadDword(0), 0u);
    EXPECT_FALSE(base.HasRiffChunk(list));
}

}  // namespace
