// The commands' names and texts, and the wait for a snapshot file that is
// written late, in pieces, or never.

#include "ui/mainwindow/CommandText.h"
#include "support/ScopedLocale.h"
#include "support/gui/Screenshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(CommandNames, TimeSuffixAndCapturePath)
{
    // Each case pairs a time with the exact suffix MakeTimeSuffix must produce.
    struct SuffixCase {
        QDateTime time;
        const char* suffix;
    };
    // Milliseconds are appended without padding and left out when zero (42 gives "s42", 5 gives
    // "s5", 0 ends at "s"); month and day are unpadded, while hours, minutes and seconds have two
    // digits.
    const SuffixCase suffixes[] = {
        {{QDate(2013, 10, 16), QTime(9, 5, 7, 42)}, "-2013-10-16-09h05m07s42"},
        {{QDate(2013, 10, 16), QTime(9, 5, 7, 0)}, "-2013-10-16-09h05m07s"},
        {{QDate(2013, 10, 16), QTime(9, 5, 7, 5)}, "-2013-10-16-09h05m07s5"},
        {{QDate(2013, 1, 2), QTime(23, 59, 59, 999)}, "-2013-1-2-23h59m59s999"},
    };
    for (const SuffixCase& c : suffixes)
        EXPECT_EQ(MakeTimeSuffix(c.time), QString::fromLatin1(c.suffix)) << c.suffix;

    struct PathCase {
        QString fileName;
        QString path;
    };
    // Each case pairs a recording's file name with the capture path built from it.
    const PathCase paths[] = {
        {QStringLiteral("clip.avi"), QStringLiteral("/save/CAM_CAPTURE/clip-s.png")},
        {QStringLiteral("a.av"), QStringLiteral("/save/CAM_CAPTURE/-s.png")},
        {QStringLiteral("avi"), QStringLiteral("/save/CAM_CAPTURE/-s.png")},
        {QStringLiteral("Поездка.avi"), QStringLiteral("/save/CAM_CAPTURE/Поездка-s.png")},
    };
    const QString folder = MakeCaptureFolder(QStringLiteral("/save/"), QStringLiteral("CAM_CAPTURE"));
    // A trailing slash on the save folder is not doubled when the sub-folder is joined.
    EXPECT_EQ(folder, QStringLiteral("/save/CAM_CAPTURE"));
    for (const PathCase& c : paths)
        EXPECT_EQ(MakeCapturePath(folder, c.fileName, QStringLiteral("-s")), c.path) << c.fileName.toStdString();

    // With one stream the snapshot path is used as given.
    EXPECT_EQ(SnapshotFiles(QStringLiteral("/t/x.png"), 1), std::vector<QString>{QStringLiteral("/t/x.png")});
    // With two streams each file gets "(TrackN)" before its extension, numbered from 1.
    EXPECT_EQ(SnapshotFiles(QStringLiteral("/t/x.png"), 2),
              (std::vector<QString>{QStringLiteral("/t/x(Track1).png"), QStringLiteral("/t/x(Track2).png")}));
}

TEST(CommandNames, ReportLinesWithAndWithoutASampleAndAFix)
{
    // Latitude and longitude are printed with eight decimals, and the speed of 42.46 is rounded to
    // one decimal as "42.5".
    const GpsFix fix{37.5665, 126.978, 42.46, 180507, true};
    // The last three values are the X, Y and Z the text reports.
    const MotionSample sample{0, 0, 0, 0.125, -0.25, 1.0};
    const QString date = QStringLiteral("2013-10-16");
    const QString time = QStringLiteral("09:05:07");
    // The same checks run twice, the second time under a locale whose decimal separator is a
    // comma, so the expected points show that formatting does not follow the process locale.
    const auto check = [&] {
        const ReportLines full = MakeReportLines(fix, sample, date, time);
        EXPECT_EQ(full.gSensor,
                  QStringLiteral("Датчик положения в пространстве : X= 0.12500000, Y= -0.25000000, Z= 1.00000000"));
        EXPECT_EQ(full.dateTime, QStringLiteral("Время : 2013-10-16 09:05:07"));
        EXPECT_EQ(full.speed, QStringLiteral("Скорость : 42.5 km/h"));
        EXPECT_EQ(full.latitude, QStringLiteral("Широта : 37.56650000"));
        EXPECT_EQ(full.longitude, QStringLiteral("Долгота : 126.97800000"));

        // Without a fix or a sample, each value reads N/A, while the date and time line is built
        // from its arguments alone.
        const ReportLines none = MakeReportLines(std::nullopt, std::nullopt, date, time);
        EXPECT_EQ(none.gSensor, QStringLiteral("Датчик положения в пространстве : X= N/A, Y= N/A, Z= N/A"));
        EXPECT_EQ(none.dateTime, full.dateTime);
        EXPECT_EQ(none.speed, QStringLiteral("Скорость : N/A"));
        EXPECT_EQ(none.latitude, QStringLiteral("Широта : N/A"));
        EXPECT_EQ(none.longitude, QStringLiteral("Долгота : N/A"));
    };
    check();
    testsupport::ScopedLocale comma("de_DE.UTF-8");
    KESTROV_REQUIRE_LOCALE(comma);
    check();
}

// ---- The wait for a snapshot file ----

class SnapshotWait : public ::testing::Test {
protected:
    // Joins a writer that may still be sleeping, since destroying a joinable std::thread ends the
    // program.
    ~SnapshotWait() override
    {
        if (writer.joinable())
            writer.join();
    }

    // Writes bytes to path after `delay`, the second half `gap` later.
    void WriteLater(const QByteArray& bytes, std::chrono::milliseconds delay, std::chrono::milliseconds gap)
    {
        // Captures bytes, delay and gap by copy and the fixture by pointer for path; the fixture's
        // destructor joins the thread before path goes away.
        writer = std::thread([=, this] {
            std::this_thread::sleep_for(delay);
            QFile file(path);
            // An ASSERT inside the thread only returns from the lambda; the wait then sees no file
            // and the test fails on its result.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.left(bytes.size() / 2));
            // Flushing makes the first half visible on disk, so the reader can meet a file that is
            // there but incomplete.
            file.flush();
            std::this_thread::sleep_for(gap);
            // The QFile closes when the lambda ends, after the second half.
            file.write(bytes.mid(bytes.size() / 2));
        });
    }

    // dir is declared before path, so its folder exists when path is built.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("shot.png"));
    std::thread writer;
    int served = 0;
    // Passed to WaitForCompletePng; each call raises served, so tests can check that the wait kept
    // calling it.
    std::function<void()> serve = [this] { ++served; };
};

TEST_F(SnapshotWait, ALateFileIsTakenWholeEvenWhenWrittenInTwoHalves)
{
    const QByteArray bytes = testsupport::PngOf(QSize(64, 48), Qt::red);
    // The file appears after 150 ms and is complete 200 ms later, both well within the 3 s bound.
    WriteLater(bytes, 150ms, 200ms);
    const QImage image = WaitForCompletePng(path, 3s, serve);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 48));
    // The bottom-right pixel is only right if the second half was read too.
    EXPECT_EQ(image.pixel(63, 47), QColor(Qt::red).rgb()) << "the last rows came with the second half";
    // At least six calls during the roughly 350 ms wait show the callback kept being called while
    // waiting.
    EXPECT_GE(served, 6) << "the hand-offs were served while waiting";
}

TEST_F(SnapshotWait, AFileThatNeverComesOrNeverDecodesGivesNothingWithinTheBound)
{
    const auto started = std::chrono::steady_clock::now();
    // No file ever comes: the result is a null image.
    EXPECT_TRUE(WaitForCompletePng(path, 300ms, serve).isNull());
    // The wait uses its whole bound before giving up, but stops well before 2 s.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first 40 bytes of a real PNG: the file exists but never decodes, so the wait also ends
    // with a null image.
    file.write(testsupport::PngOf(QSize(64, 48), Qt::blue).left(40));
    file.close();
    EXPECT_TRUE(WaitForCompletePng(path, 300ms, serve).isNull()) << "a file cut short";
}

}  // namespace
