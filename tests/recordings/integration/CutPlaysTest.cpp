// Cuts of a two-camera recording of real H.264 must play: ffprobe and
// ffmpeg read them. Needs ffmpeg; scripts/setup installs it.

#include "RecordingsFixtures.h"
#include "recordings/AVIFileParser.h"
#include "recordings/AVIFileRecovery.h"
#include "recordings/AviSegmentCutter.h"
#include "support/H264Source.h"
#include "support/RequireReal.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>
#include <optional>

namespace {

using namespace recordingstest;
using testsupport::H264Options;
using testsupport::H264Source;
using testsupport::RunProgram;

// Runs ffprobe quietly with JSON output and returns the array under key. A non-zero exit is a
// failure, and unparsable output yields an empty array, which the callers' size checks then
// reject.
QJsonArray Probe(const QString& path, const QStringList& arguments, const char* key)
{
    QByteArray output;
    QStringList all{"-v", "error"};
    all << arguments << "-of"
        << "json" << path;
    EXPECT_EQ(RunProgram("ffprobe", all, &output), 0) << path.toStdString();
    return QJsonDocument::fromJson(output).object().value(key).toArray();
}

// The cut at path plays: ffprobe finds both h264 streams and the audio with
// the patched lengths, the front stream decodes whole from a key frame, and
// the rear stream decodes.
void ExpectCutPlays(const QString& path, const AviManifest& manifest)
{
    const QByteArray bytes = ReadAll(path);
    const QJsonArray streams =
        Probe(path, {"-count_packets", "-show_entries", "stream=codec_type,codec_name,nb_read_packets"}, "streams");
    ASSERT_GE(streams.size(), 3);
    // The first three streams must be two h264 video streams and then audio. Each packet count
    // must match the 32-bit value 40 bytes into that stream's header, read from the cut's own
    // bytes at the source manifest's offsets.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject stream = streams[i].toObject();
        EXPECT_EQ(stream.value("codec_type").toString(), i < 2 ? "video" : "audio") << i;
        if (i < 2) {
            EXPECT_EQ(stream.value("codec_name").toString(), "h264") << i;
        }
        const uint32_t length = U32At(bytes, manifest.strhOffsets[static_cast<size_t>(i)] + 40);
        EXPECT_EQ(stream.value("nb_read_packets").toString().toUInt(), length) << i;
    }

    // Decoding every frame of the first video stream must yield as many frames as packets.
    const QJsonArray decoded = Probe(path,
                                     {"-select_streams", "v:0", "-count_frames", "-show_entries",
                                      "stream=nb_read_frames,nb_read_packets", "-count_packets"},
                                     "streams");
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded[0].toObject().value("nb_read_frames").toString(),
              decoded[0].toObject().value("nb_read_packets").toString());
    // "%+#1" limits reading to the first packet, whose decoded frame must be a key frame.
    const QJsonArray first = Probe(
        path, {"-select_streams", "v:0", "-read_intervals", "%+#1", "-show_frames", "-show_entries", "frame=key_frame"},
        "frames");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first[0].toObject().value("key_frame").toInt(), 1);
    // The rear restarts at a frame that is no key frame: messages are
    // expected, a failed run is not.
    EXPECT_EQ(RunProgram("ffmpeg", {"-v", "quiet", "-i", path, "-map", "0:v:1", "-f", "null", "-"}), 0);
}

// Returns false when ffmpeg is absent. If real components are required, it also records a failure,
// so the skip cannot pass unnoticed.
bool RequireFfmpeg()
{
    if (H264Source::Available()) {
        return true;
    }
    if (testsupport::RealComponentsRequired()) {
        ADD_FAILURE() << "ffmpeg is missing; scripts/setup installs it";
    }
    return false;
}

// A 10 s two-camera recording of real H.264, the rear shifted so that the
// rear chunk a cut restarts at is no key frame.
std::optional<AviFixtureOptions> RealRecording(const FixtureFolder& folder)
{
    // The rear is encoded only if the front succeeded. Either failure records the encoder's error
    // and yields no options.
    QString error;
    H264Options frontOptions;
    frontOptions.seconds = 10;
    H264Options rearOptions = frontOptions;
    rearOptions.width = 320;
    rearOptions.height = 240;
    rearOptions.pattern = "testsrc2";
    const auto front = H264Source::Encode(frontOptions, folder.Root(), &error);
    const auto rear = front ? H264Source::Encode(rearOptions, folder.Root(), &error) : std::nullopt;
    if (!front || !rear) {
        ADD_FAILURE() << error.toStdString();
        return std::nullopt;
    }
    // The 10-second front must give 300 frames, and the first must be a key frame.
    EXPECT_EQ(front->size(), 300u);
    EXPECT_TRUE(front->front().key);
    AviFixtureOptions o = testsupport::TwoCameraRecording(*front, frontOptions, *rear, rearOptions);
    o.rearLead = 5;
    return o;
}

TEST(CutPlays, TwoCameraCutsPlayInFfmpeg)
{
    if (!RequireFfmpeg()) {
        GTEST_SKIP() << "ffmpeg or ffprobe is not installed (scripts/setup installs it)";
    }
    FixtureFolder folder;
    const std::optional<AviFixtureOptions> o = RealRecording(folder);
    ASSERT_TRUE(o);
    AviManifest manifest;
    const QString source = folder.Write("source.avi", *o, &manifest);

    // Each pair is passed to CutSegment as start and end, including one cut from 0 to 10 and one
    // from 0 to 2.
    const std::pair<uint32_t, uint32_t> cuts[] = {{3, 7}, {0, 10}, {0, 2}};
    for (const auto& [start, end] : cuts) {
        SCOPED_TRACE(testing::Message() << "cut " << start << "-" << end);
        const QString path = folder.Path(QString("cut-%1-%2.avi").arg(start).arg(end));
        ASSERT_TRUE(AviSegmentCutter::CutSegment(source.toStdString(), start, end, path.toStdString()));
        ExpectCutPlays(path, manifest);
    }
}

TEST(CutPlays, CutsOfARepairedRecordingPlayInFfmpeg)
{
    if (!RequireFfmpeg()) {
        GTEST_SKIP() << "ffmpeg or ffprobe is not installed (scripts/setup installs it)";
    }
    FixtureFolder folder;
    std::optional<AviFixtureOptions> o = RealRecording(folder);
    ASSERT_TRUE(o);
    o->powerCut = 0.8;  // no index, zeroed sizes and counts, the last chunk cut
    AviManifest manifest;
    const QString source = folder.Write("broken.avi", *o, &manifest);
    QString repaired;
    // The repair works in place, so the cut source is the repaired broken.avi itself.
    ASSERT_TRUE(AVIFileRecovery(folder.Path("docs")).RecoverFile(source, repaired));
    ASSERT_EQ(repaired, source);

    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(source));
    const int duration = parser.GetDuration();
    parser.Close();
    // The repaired duration must exceed 5, so that the cut from 2 to 5 lies inside it and the
    // second cut spans the whole recording.
    ASSERT_GT(duration, 5);
    const std::pair<uint32_t, uint32_t> cuts[] = {{2, 5}, {0, static_cast<uint32_t>(duration)}};
    for (const auto& [start, end] : cuts) {
        SCOPED_TRACE(testing::Message() << "cut " << start << "-" << end);
        const QString path = folder.Path(QString("cut-%1-%2.avi").arg(start).arg(end));
        ASSERT_TRUE(AviSegmentCutter::CutSegment(source.toStdString(), start, end, path.toStdString()));
        ExpectCutPlays(path, manifest);
    }
}

TEST(CutPlays, ACutFromPastTwoGibibytesPlaysInFfmpeg)
{
    if (!RequireFfmpeg()) {
        GTEST_SKIP() << "ffmpeg or ffprobe is not installed (scripts/setup installs it)";
    }
    FixtureFolder folder;
    std::optional<AviFixtureOptions> o = RealRecording(folder);
    ASSERT_TRUE(o);
    // An unindexed JUNK chunk of 2.25 GiB after the first chunk, left a hole:
    // everything after it, idx1 included, lies past 2 GiB.
    o->moviJunkSize = 0x90000000u;
    o->moviJunkAfter = 0;
    o->junkAsHole = true;
    AviManifest manifest;
    const QString source = folder.Write("large.avi", *o, &manifest);
    const int64_t twoGiB = int64_t(1) << 31;
    // Video chunk 90 and the index must both start past 2^31, beyond what a signed 32-bit offset
    // holds.
    ASSERT_GT(manifest.ChunksOf("00dc")[90].headerOffset, twoGiB);
    ASSERT_GT(manifest.idx1Offset, twoGiB);

    AVIFileParser parser;
    ASSERT_TRUE(parser.Open(source));
    EXPECT_EQ(parser.GetIndexEntries("00dc").size(), manifest.ChunksOf("00dc").size());
    // The reader's data offset for chunk 90 must be its header offset plus 8, read without
    // wrapping.
    EXPECT_EQ(parser.GetIndexEntries("00dc")[90].dataOffset, manifest.ChunksOf("00dc")[90].headerOffset + 8);
    parser.Close();

    const QString path = folder.Path("cut-3-7.avi");
    ASSERT_TRUE(AviSegmentCutter::CutSegment(source.toStdString(), 3, 7, path.toStdString()));
    // The cut must stay under 64 MiB, so the huge JUNK span cannot have been copied into it.
    EXPECT_LT(QFileInfo(path).size(), 64 << 20);
    ExpectCutPlays(path, manifest);
}

}  // namespace
