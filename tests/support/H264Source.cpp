/*
 * Makes real H.264 test media by running ffmpeg as a child process with an argument list.
 * EncodeFile turns H264Options into one ffmpeg invocation that writes a one-stream AVI. Encode
 * reads that AVI back through AVIFileParser into Annex B frames with key flags. The writers either
 * keep ffmpeg's file as the recording or hand two encoded streams to AviFixtureBuilder. Failures
 * come back as false or an empty optional, with a message in error when a pointer is given.
 */
#include "H264Source.h"

#include "recordings/AVIFileParser.h"

#include <exception>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

int RunProgram(const QString& program, const QStringList& arguments, QByteArray* output, int timeoutMs)
{
    QProcess process;
    // With an output buffer, standard output is captured for reading; without one, standard error
    // goes to the test's own stderr so ffmpeg's messages stay visible.
    process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // A failed start or a timeout kills the process and waits for it, so no child is left running;
    // both give -1.
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output) {
        *output = process.readAllStandardOutput();
    }
    // A crashed program gives -1 rather than its exit code, which means nothing after a crash.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

AviFixtureOptions TwoCameraRecording(const std::vector<AnnexBFrame>& front, const H264Options& frontOptions,
                                     const std::vector<AnnexBFrame>& rear, const H264Options& rearOptions)
{
    AviFixtureOptions o;
    // The recording's length comes from the front options only; the rear's seconds are not used
    // here.
    o.seconds = frontOptions.seconds;
    o.frontData = front;
    o.rearData = rear;
    o.width = static_cast<uint32_t>(frontOptions.width);
    o.height = static_cast<uint32_t>(frontOptions.height);
    o.rearWidth = static_cast<uint32_t>(rearOptions.width);
    o.rearHeight = static_cast<uint32_t>(rearOptions.height);
    o.streams[kFront] = {1000, static_cast<uint32_t>(frontOptions.fps * 1000), std::nullopt};
    o.streams[kRear] = {1000, static_cast<uint32_t>(rearOptions.fps * 1000), std::nullopt};
    return o;
}

bool H264Source::Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

namespace {

// ffmpeg's own AVI of the options' picture: one 00dc stream, nothing else.
bool EncodeFile(const H264Options& o, const QString& path, QString* error)
{
    // The lavfi input is the pattern followed by size and rate, joined with ':' when the pattern
    // already has options and with '=' when not: "color=c=red" at 640x360 and 30 fps gives
    // "color=c=red:size=640x360:rate=30", while "testsrc" gives "testsrc=size=640x360:rate=30".
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("%1%2size=%3x%4:rate=%5")
                              .arg(o.pattern, o.pattern.contains('=') ? QStringLiteral(":") : QStringLiteral("="))
                              .arg(o.width)
                              .arg(o.height)
                              .arg(o.fps),
                          "-t",
                          QString::number(o.seconds)};
    QStringList filters;
    // Band k is floor(X*8/W), 0 to 7 across the width, and it is light when bit k of frame number
    // N is set: the luma is 64+171, which is 235, or else 64. Frame 5 therefore shows bands 0 and
    // 2 light. The backslashes escape commas inside the filter graph.
    if (o.frameCode)
        filters << QStringLiteral(
            "format=gray,geq=lum='64+171*mod(floor(N/pow(2\\,floor(X*8/W)))\\,2)',format=yuv420p");
    if (!o.boxColour.isEmpty())
        filters << QStringLiteral("drawbox=x=0:y=0:w=40:h=40:color=%1:t=fill").arg(o.boxColour);
    if (o.noise > 0)
        filters << QStringLiteral("noise=alls=%1:allf=t").arg(o.noise);
    if (!o.laterColour.isEmpty())
        filters << QStringLiteral("drawbox=x=0:y=0:w=iw:h=ih:color=%1:t=fill:enable='gte(t,%2)'")
                       .arg(o.laterColour)
                       .arg(o.laterFrom);
    // Filters apply in the order they were added, so the noise lies over the box but under the
    // later colour.
    if (!filters.isEmpty())
        arguments << "-vf" << filters.join(QLatin1Char(','));
    // Setting min-keyint equal to keyint and scenecut to 0 stops x264 from adding or moving key
    // frames, so the key frames fall on the fixed interval.
    arguments << QStringList{
        "-c:v",         "libx264",
        "-preset",      o.preset,
        "-bf",          "0",
        "-g",           QString::number(o.gop),
        "-x264-params", QStringLiteral("repeat-headers=1:keyint=%1:min-keyint=%1:scenecut=0").arg(o.gop),
        "-pix_fmt",     "yuv420p"};
    // Header room, so that the file of a flat picture still reaches the size
    // the reader takes for a recording.
    arguments << "-reserve_index_space"
              << "32768";
    if (o.kilobitsPerSecond > 0) {
        arguments << "-b:v" << QStringLiteral("%1k").arg(o.kilobitsPerSecond);
    }
    arguments << path;
    if (RunProgram(QStringLiteral("ffmpeg"), arguments) != 0) {
        if (error) {
            *error = QStringLiteral("ffmpeg could not encode ") + path;
        }
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<AnnexBFrame>> H264Source::Encode(const H264Options& o, const QString& workFolder,
                                                           QString* error)
{
    // Encodes with the same size and length share this name in one work folder, and ffmpeg's -y
    // overwrites the file; each file is read back before Encode returns.
    const QString path = workFolder + QStringLiteral("/h264-%1x%2-%3.avi").arg(o.width).arg(o.height).arg(o.seconds);
    if (!EncodeFile(o, path, error))
        return std::nullopt;
    AVIFileParser parser;
    if (!parser.Open(path) || parser.GetRootChunks().empty()) {
        if (error) {
            *error = QStringLiteral("the reader does not accept ") + path;
        }
        return std::nullopt;
    }
    std::vector<AnnexBFrame> frames;
    for (const IndexEntry& entry : parser.GetIndexEntries("00dc")) {
        // A chunk's size is the dword just before its data, at dataOffset - 4; a zero size or a
        // failed read drops the entry.
        const uint32_t size = parser.ReadDword(entry.dataOffset - 4);
        QByteArray bytes(static_cast<qsizetype>(size), '\0');
        if (size == 0 || !parser.Read(entry.dataOffset, size, bytes.data())) {
            continue;  // ffmpeg writes empty chunks for dropped frames
        }
        // In an AVI index entry, flag 0x10 is AVIIF_KEYFRAME.
        frames.push_back({bytes, (entry.flags & 0x10) != 0});
    }
    return frames;
}

bool WriteOneCameraRecording(const QString& path, const H264Options& camera, QString* error)
{
    // ffmpeg does not create the output folder, so it is made before encoding.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    return EncodeFile(camera, path, error);
}

bool WritePlayableRecording(const QString& path, const H264Options& front, const H264Options& rear,
                            const QString& workFolder, QString* error,
                            const std::function<void(AviFixtureOptions&)>& adjust)
{
    // Both streams are encoded before the folder is made, so an encoding failure creates nothing
    // at the destination.
    const auto frontFrames = H264Source::Encode(front, workFolder, error);
    if (!frontFrames)
        return false;
    const auto rearFrames = H264Source::Encode(rear, workFolder, error);
    if (!rearFrames)
        return false;
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    // The builder reports failures by throwing, and the message goes into error; adjust runs last,
    // so it can override anything TwoCameraRecording set.
    try {
        AviFixtureOptions options = TwoCameraRecording(*frontFrames, front, *rearFrames, rear);
        if (adjust)
            adjust(options);
        AviFixtureBuilder(options).Write(path);
    } catch (const std::exception& failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

}  // namespace testsupport
