/*
 * Pure helpers behind the main window's capture and report commands. MakeTimeSuffix,
 * MakeCaptureFolder and MakeCapturePath build a capture's name. SnapshotFiles turns that one path
 * into the files written for each video stream, and WaitForCompletePng then polls each of those
 * files until it decodes. MakeReportLines builds the report's five texts from resource headings
 * plus the formatted sample and fix.
 */
#include "ui/mainwindow/CommandText.h"

#include "core/Common.h"
#include "core/Numbers.h"
#include "platform/Paths.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>

#include <cstdio>
#include <thread>

namespace {

constexpr int kGSensorHeading = 265;
constexpr int kTimeHeading = 264;
constexpr int kSpeedHeading = 266;
constexpr int kLatitudeHeading = 267;
constexpr int kLongitudeHeading = 268;
constexpr auto kLookInterval = std::chrono::milliseconds(50);

const QString kNotAvailable = QStringLiteral(" : N/A");

QString Fixed8(double value)
{
    return Numbers::FormatFixed(value, 8);
}

// The file name with a tag before its last four characters (its ".png").
QString Tagged(const QString& path, const QString& tag)
{
    // For "a.png" and "(Track1)" this gives "a(Track1).png"; a path under four characters gets the
    // tag in front.
    return path.size() < 4 ? tag + path : path.left(path.size() - 4) + tag + path.right(4);
}

}  // namespace

QString MakeTimeSuffix(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    char text[64];
    // %.d has precision zero, so 0 ms prints nothing; 9 h 5 min 7 s 40 ms gives "09h05m07s40".
    std::snprintf(text, sizeof text, "-%d-%d-%d-%.2dh%.2dm%.2ds%.d", date.year(), date.month(), date.day(),
                  clock.hour(), clock.minute(), clock.second(), clock.msec());
    return QString::fromLatin1(text);
}

QString MakeCaptureFolder(const QString& saveDirectory, const QString& captureFolderName)
{
    return Paths::Join(saveDirectory, captureFolderName);
}

QString MakeCapturePath(const QString& folder, const QString& fileName, const QString& suffix)
{
    // For "clip.avi" the base is "clip"; a name of exactly four characters gives an empty base.
    const QString base = fileName.size() > 4 ? fileName.left(fileName.size() - 4) : QString();
    return Paths::Join(folder, base + suffix + QStringLiteral(".png"));
}

std::vector<QString> SnapshotFiles(const QString& path, int videoStreamCount)
{
    // Two or more streams always give exactly two files; one stream, or zero, gives the path
    // unchanged.
    if (videoStreamCount > 1)
        return {Tagged(path, QStringLiteral("(Track1)")), Tagged(path, QStringLiteral("(Track2)"))};
    return {path};
}

ReportLines MakeReportLines(const std::optional<GpsFix>& fix, const std::optional<MotionSample>& sample,
                            const QString& dateText, const QString& timeText)
{
    ReportLines lines;
    lines.gSensor =
        Common::GetResourceString(kGSensorHeading)
        + (sample
               ? QStringLiteral(" : X= %1, Y= %2, Z= %3").arg(Fixed8(sample->x), Fixed8(sample->y), Fixed8(sample->z))
               : QStringLiteral(" : X= N/A, Y= N/A, Z= N/A"));
    lines.dateTime = Common::GetResourceString(kTimeHeading) + QStringLiteral(" : %1 %2").arg(dateText, timeText);
    lines.speed = Common::GetResourceString(kSpeedHeading)
                  + (fix ? QStringLiteral(" : %1 km/h").arg(Numbers::FormatFixed(fix->speed, 1)) : kNotAvailable);
    lines.latitude = Common::GetResourceString(kLatitudeHeading)
                     + (fix ? QStringLiteral(" : ") + Fixed8(fix->latitude) : kNotAvailable);
    lines.longitude = Common::GetResourceString(kLongitudeHeading)
                      + (fix ? QStringLiteral(" : ") + Fixed8(fix->longitude) : kNotAvailable);
    return lines;
}

QImage WaitForCompletePng(const QString& path, std::chrono::milliseconds bound, const std::function<void()>& serve)
{
    QElapsedTimer waited;
    waited.start();
    // -1 never equals a real size, so the first look only records the size and a decode is tried
    // from the second look on, at least one interval later.
    qint64 lastSize = -1;
    for (;;) {
        const QFileInfo file(path);
        const qint64 size = file.isFile() ? file.size() : -1;
        // A file still being written may already decode as far as it goes:
        // only a size that held still for one interval is tried.
        if (size > 0 && size == lastSize) {
            QImageReader reader(path, "png");
            const QImage image = reader.read();
            if (!image.isNull())
                return image;
        }
        lastSize = size;
        // The bound is checked after each look, so a bound of zero returns empty after a single
        // look; time spent in serve counts against the bound.
        if (waited.elapsed() >= bound.count())
            return {};
        if (serve)
            serve();
        std::this_thread::sleep_for(kLookInterval);
    }
}
