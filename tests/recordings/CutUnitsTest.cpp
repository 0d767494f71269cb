// The cutter's units: the index read only up to the cut gives the cut that
// reading the whole index gave, byte for byte; the copy and the header patch
// hold at buffer boundaries.

#include "RecordingsFixtures.h"
#include "platform/ExclusiveOutputFile.h"
#include "platform/PosixFileOps.h"
#include "recordings/AVIFileParser.h"
#include "recordings/AVIFileRecovery.h"
#include "recordings/AviSegmentCutterCopy.h"
#include "recordings/AviSegmentCutterIndex.h"
#include "recordings/AviSegmentCutterPatch.h"
#include "recordings/AviSegmentCutterPlan.h"

#include <gtest/gtest.h>

#include <QFile>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

using namespace recordingstest;
using namespace AviSegmentCutter;

// Smaller chunks than the cutter's own tests use, so 300 s stay small.
AviFixtureOptions SmallChunks(int seconds)
{
    return ThirtyFps(seconds, 700, 300, 48);
}

// ok stays false on every early return of CutWith and bytes stays empty, so two refused cuts
// compare equal and a refused cut never equals an accepted one.
struct Written {
    bool ok = false;
    QByteArray bytes;
};

// The plan of one reading, written as the cutter writes it.
Written CutWith(const FixtureFolder& folder, const QString& source, uint32_t start, uint32_t end, IndexReading reading)
{
    AVIFileParser parser;
    if (!parser.Open(source)) {
        ADD_FAILURE() << "the source does not open";
        return {};
    }
    // A plan that CutFrames refuses is an expected outcome, not a test failure: returning not-ok
    // lets the caller require both readings to refuse the same ranges. Only a source that will not
    // open or a plan that will not write is reported as a failure.
    std::optional<CutPlan> plan = CutFrames(parser, start, end, RecorderLayout::kMaximumIndexEntries, reading);
    if (!plan) {
        return {};
    }
    // Each reading writes its own name, and the file left there by the previous call is removed
    // before the output is created.
    const QString out = folder.Path(reading == IndexReading::Whole ? "whole.avi" : "fast.avi");
    QFile::remove(out);
    ExclusiveOutputFile output;
    // The || chain stops at the first failing step, so Commit runs only after Create and
    // WriteSegment both succeeded.
    if (!output.Create(out.toStdString()) || !WriteSegment(*plan, parser.GetDescriptor(), output, PosixFileOps::Real())
        || !output.Commit()) {
        ADD_FAILURE() << "the plan could not be written";
        return {};
    }
    // The bytes are read back from the committed file, so the comparison covers what reached disk.
    return {true, ReadAll(out)};
}

TEST(CutUnits, IndexReadUpToTheCutGivesTheWholeIndexCut)
{
    struct Source {
        const char* what;
        AviFixtureOptions options;
        bool repaired = false;
    };
    AviFixtureOptions oneCamera = SmallChunks(20);
    oneCamera.rearFrames = 0;
    AviFixtureOptions rearEndsEarly = SmallChunks(20);
    rearEndsEarly.rearFrames = 60;  // the rear stream stops after 6 s of 20
    AviFixtureOptions powerCut = SmallChunks(20);
    powerCut.powerCut = 0.93;
    AviFixtureOptions rearFirst = SmallChunks(20);
    rearFirst.rearLead = 5;
    // Key frames fall on multiples of 37 or 53 (0, 37, 53, 74, 106, 111, ...), so their spacing is
    // uneven.
    rearFirst.keyFrame = [](int, int frame) { return frame % 37 == 0 || frame % 53 == 0; };
    // Key frames get flag 17 when the frame number divides by 3 and 16 otherwise: frames 0 and 111
    // give 17, frames 37, 53 and 74 give 16. Other frames get 0.
    rearFirst.videoFlags = [](int, int frame, bool key) { return key ? (frame % 3 ? 16u : 17u) : 0u; };
    const Source sources[] = {
        {"two cameras", SmallChunks(20)},
        {"one camera", oneCamera},
        {"repaired", powerCut, true},
        {"rear stream ends early", rearEndsEarly},
        {"rear first, irregular keys flagged 16 or 17", rearFirst},
    };
    // A fixed seed draws the same 200 ranges on every run, so a failing range can be reproduced
    // from the trace.
    std::mt19937 random(4021);
    FixtureFolder folder;
    int compared = 0;
    int cuts = 0;
    for (const Source& source : sources) {
        // compared grows by 40 per source, so the sources are written as 0.avi, 40.avi, 80.avi,
        // 120.avi and 160.avi, and none overwrites another.
        const QString path = folder.Write(QString("%1.avi").arg(compared), source.options);
        if (source.repaired) {
            QString repaired;
            // Only the power-cut source goes through recovery, and that happens before any range
            // is cut from path.
            ASSERT_TRUE(AVIFileRecovery(folder.Path("docs")).RecoverFile(path, repaired)) << source.what;
        }
        for (int round = 0; round < 40; ++round, ++compared) {
            // Bounds are drawn from 0 to 21 for 20 s sources, so some ranges run past the end and
            // some end before they start; whatever one reading does with such a range, the other
            // must do too.
            const auto start = std::uniform_int_distribution<uint32_t>(0, 21)(random);
            const auto end = std::uniform_int_distribution<uint32_t>(0, 21)(random);
            SCOPED_TRACE(testing::Message() << source.what << ", cut " << start << "-" << end);
            const Written whole = CutWith(folder, path, start, end, IndexReading::Whole);
            const Written fast = CutWith(folder, path, start, end, IndexReading::UpToTheCut);
            ASSERT_EQ(fast.ok, whole.ok);
            // ASSERT stops at the first range where the readings differ, and the trace names the
            // source and the range.
            ASSERT_EQ(fast.bytes, whole.bytes);
            cuts += fast.ok ? 1 : 0;
        }
    }
    // Five sources of 40 rounds each.
    EXPECT_EQ(compared, 200);
    // More than 80 accepted cuts keep the byte comparison from passing on refusals alone.
    EXPECT_GT(cuts, 80);
}

TEST(CutUnits, AShortCutReadsOnlyTheStartOfALongIndex)
{
    FixtureFolder folder;
    AviManifest manifest;
    const QString path = folder.Write("long.avi", SmallChunks(300), &manifest);
    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(path));
    const Chunk* idx1 = parser.FindIndexChunk();
    ASSERT_TRUE(idx1);
    const uint64_t before = parser.GetIoStats().bytes;
    // The cut bounds 300 and 600 sit near the start of a 300 s index; the base passed in is the
    // manifest's movi offset plus 8.
    const std::optional<CutIndex> index = ReadIndexUpToTheCut(parser, *idx1, manifest.moviOffset + 8, 300, 600);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->frontCount, 601u);
    EXPECT_EQ(index->s, 270u);
    // Reading less than a quarter of idx1 shows that the scan stopped soon after the cut instead
    // of reaching the index end.
    EXPECT_LT(parser.GetIoStats().bytes - before, idx1->size / 4);
    // Kept: from the key frame on (330 front frames and what lies between
    // them), none of the 270 frames before it.
    EXPECT_EQ(index->entries.front().entryOffset, index->key.entryOffset);
    // A bound of 1000 entries shows that the kept list stays near the cut and is not the whole
    // index.
    EXPECT_LT(index->entries.size(), 1000u);
}

TEST(CutUnits, AnIndexOutOfFileOrderIsReadWhole)
{
    FixtureFolder folder;
    AviManifest manifest;
    const QString source = folder.Write("h.avi", SmallChunks(10), &manifest);
    QByteArray bytes = ReadAll(source);
    // Entries 10 and 11 swapped: their chunks are named out of order.
    const qsizetype first = manifest.idx1Offset + 8 + 16 * 10;
    // The entry is copied out before the first replace overwrites it.
    const QByteArray entry = bytes.mid(first, 16);
    bytes.replace(first, 16, bytes.mid(first + 16, 16));
    bytes.replace(first + 16, 16, entry);
    const QString swapped = folder.WriteBytes("swapped.avi", bytes);
    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(swapped));
    ASSERT_TRUE(parser.FindIndexChunk());
    // Given the swapped index, the read up to the cut returns nullopt instead of a wrong range.
    EXPECT_FALSE(ReadIndexUpToTheCut(parser, *parser.FindIndexChunk(), manifest.moviOffset + 8, 60, 120));
    // Through CutWith, the up-to-the-cut reading must still produce the same file as the whole
    // reading for these three ranges of the 10 s source.
    for (const auto& [start, end] : {std::pair{0u, 3u}, {2u, 6u}, {5u, 10u}}) {
        const Written whole = CutWith(folder, swapped, start, end, IndexReading::Whole);
        const Written fast = CutWith(folder, swapped, start, end, IndexReading::UpToTheCut);
        EXPECT_EQ(fast.ok, whole.ok) << start;
        EXPECT_EQ(fast.bytes, whole.bytes) << start;
    }
}

TEST(CutUnits, HeaderPatchesAndSizeFieldsStraddleCopyWindows)
{
    // A patch split over two windows lands whole.
    std::vector<std::pair<int64_t, uint32_t>> patches{{6, 0x44332211}, {0, 0xAABBCCDD}};
    char first[8] = {};
    char second[8] = {};
    // The patch at 6 covers bytes 6 to 9, so two bytes land in each 8-byte window. Written
    // little-endian, 0x11 and 0x22 go to the first window and 0x33 and 0x44 to the second. The
    // patch at 0 lies wholly in the first window.
    ApplyHeaderPatches(patches, 0, first, sizeof first);
    ApplyHeaderPatches(patches, 8, second, sizeof second);
    EXPECT_EQ(ReadLe32(first), 0xAABBCCDDu);
    EXPECT_EQ(static_cast<unsigned char>(first[6]), 0x11);
    EXPECT_EQ(static_cast<unsigned char>(first[7]), 0x22);
    EXPECT_EQ(static_cast<unsigned char>(second[0]), 0x33);
    EXPECT_EQ(static_cast<unsigned char>(second[1]), 0x44);

    // A size field across the copy buffer's end is still read whole, and the
    // bytes pass unchanged.
    FixtureFolder folder;
    // Byte i holds i * 7 cut to one byte, so a shifted, dropped or repeated byte in the copy
    // changes the result.
    QByteArray data(300 * 1024, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    CopyBuffer buffer(1);  // the smallest buffer there is
    // The 4-byte field starts two bytes before the buffer's end, so half of it comes with the
    // first fill and half with the next.
    const int64_t across = static_cast<int64_t>(buffer.Size()) - 2;
    SetU32At(data, across, 0x12345678);
    const QString source = folder.WriteBytes("data.bin", data);
    const int fd = ::open(source.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ExclusiveOutputFile output;
    ASSERT_TRUE(output.Create(folder.Path("copy.bin").toStdString()));
    // The second probe, 100 bytes further on, is checked against the source's own bytes at that
    // place.
    std::vector<SizeProbe> probes{{across, 0, {}}, {across + 100, 1, {}}};
    // No header patches are given, so the output must equal the input byte for byte.
    ASSERT_TRUE(CopyRange(PosixFileOps::Real(), fd, output, buffer, 0, data.size(), {}, probes));
    ASSERT_TRUE(output.Commit());
    ::close(fd);
    EXPECT_EQ(ReadLe32(probes[0].bytes), 0x12345678u);
    EXPECT_EQ(ReadLe32(probes[1].bytes), U32At(data, across + 100));
    EXPECT_EQ(ReadAll(folder.Path("copy.bin")), data);
}

}  // namespace
