// The cut dialog's two previews against the stub player: their command
// lines, the seeks each release sends to its own child, and no child left
// behind whichever way the dialog closes.

#include "platform/widgets/ChooseFolder.h"
#include "playback/MplayerControl.h"
#include "support/ChildWatch.h"
#include "support/TestSupport.h"
#include "ui/dialogs/CutReportFixtures.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace cuttest;
using testsupport::ProcessState;
using testsupport::ScopedEnv;
using testsupport::StubPlayerPath;
using testsupport::WaitUntil;

// The window ids the previewWindowId seam hands out; the stub records them after -wid, and
// Children() keys each child by that argument, so the two values must differ for the map to hold
// both children.
constexpr unsigned long long kStartWindow = 1234;
constexpr unsigned long long kEndWindow = 5678;

// An unreadable or not yet created file gives an empty array, so polling a child that has written
// nothing reads as "" instead of failing.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One stub child: what it was started with and what it was told.
struct Child {
    qint64 pid = 0;
    QByteArrayList argv;
    QString stdinPath;
    // Rereads the stdin file on every call, so a WaitUntil predicate sees commands that arrive
    // between polls.
    QByteArray Received() const { return Read(stdinPath); }
};

class CutPreviewTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir stubDir;
    // Declared after stubDir so that stubDir.path() already exists here; the other stub variables
    // start as std::nullopt, and a test that needs one sets its own, as the flood test does.
    ScopedEnv stubEnv{"STUB_DIR", stubDir.path()};
    ScopedEnv argvEnv{"STUB_ARGV", std::nullopt};
    ScopedEnv floodEnv{"STUB_FLOOD", std::nullopt};
    ScopedEnv modeEnv{"STUB_MODE", std::nullopt};
    std::unique_ptr<ApplicationHub> hub = MakeHub();
    ScopedRecordingNotifier boxes;
    QString recording = dir.path() + "/REC_0001.avi";

    // The preview named "1082" gets kStartWindow and every other preview gets kEndWindow; the
    // duration becomes the recording's duration, which decides where the end preview starts.
    std::unique_ptr<CSaveVideoDialog> Shown(int duration)
    {
        CutDialogSeams seams;
        seams.previewWindowId = [](QWidget* preview) {
            return preview->objectName() == "1082" ? kStartWindow : kEndWindow;
        };
        seams.playerPath = StubPlayerPath();
        auto dialog = std::make_unique<CSaveVideoDialog>(nullptr, *hub, seams);
        dialog->recording = MakeEntry(recording, duration);
        dialog->show();
        return dialog;
    }

    // The two children by the window they draw into, once both have started.
    std::map<unsigned long long, Child> Children()
    {
        std::map<unsigned long long, Child> children;
        // Waits for exactly two .argv files; with a leftover file from another run the count would
        // be wrong, which is why the closing test empties stubDir first.
        const bool started =
            WaitUntil([&] { return QDir(stubDir.path()).entryList({"*.argv"}, QDir::Files).size() == 2; }, 5000);
        EXPECT_TRUE(started) << "both previews start";
        for (const QString& name : QDir(stubDir.path()).entryList({"*.argv"}, QDir::Files)) {
            Child child;
            // The part of the file name before the first dot is the pid, e.g. "4711.argv" gives
            // pid 4711 and stdin file "4711.stdin".
            child.pid = name.section('.', 0, 0).toLongLong();
            // Each argument is written with a terminating '\0', so "a\0b\0" splits into
            // {"a","b",""}; removeLast drops that empty tail.
            child.argv = Read(stubDir.path() + "/" + name).split('\0');
            child.argv.removeLast();
            child.stdinPath = stubDir.path() + "/" + name.section('.', 0, 0) + ".stdin";
            // When -wid is missing indexOf gives -1; the EXPECT reports it, and the key then comes
            // from argv.value(0) instead of a window id.
            const qsizetype wid = child.argv.indexOf("-wid");
            EXPECT_GE(wid, 0);
            children[child.argv.value(wid + 1).toULongLong()] = child;
        }
        return children;
    }

    // argv[0] is the stub's own path, followed by MplayerControl's launch arguments for this
    // window, file and start position, with 10 as the last argument.
    static QByteArrayList Expected(unsigned long long window, const QString& file, const QString& start)
    {
        QByteArrayList argv = {StubPlayerPath().toUtf8()};
        for (const QString& argument :
             MplayerControl::MakeLaunchArguments(MplayerControl::MakeBaseArguments(window), file, start, 10)) {
            argv << argument.toUtf8();
        }
        return argv;
    }
};

// With a duration of 59 the start preview opens at "00:00:00" and the end preview at the last
// whole second, 58; the first command each child reads is "pause".
TEST_F(CutPreviewTest, EachPreviewStartsPausedAtItsSecond)
{
    auto dialog = Shown(59);
    auto children = Children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[kStartWindow].argv, Expected(kStartWindow, recording, "00:00:00"));
    EXPECT_EQ(children[kEndWindow].argv, Expected(kEndWindow, recording, "58"));
    for (auto& [window, child] : children) {
        EXPECT_TRUE(WaitUntil([&] { return child.Received() == "pause\n"; }, 5000)) << window;
    }
}

// Only the released slider's child gets the seek: the start slider at 10 seeks 10.0, while the end
// slider at 70 seeks 69.0, one second before its value, as 59 gave 58 above.
TEST_F(CutPreviewTest, EachReleaseSeeksItsOwnPreview)
{
    auto dialog = Shown(100);
    auto children = Children();
    DragTo(*Slider(*dialog, CutDialogControl::StartSlider), 10);
    DragTo(*Slider(*dialog, CutDialogControl::EndSlider), 70);
    Child& start = children[kStartWindow];
    Child& end = children[kEndWindow];
    EXPECT_TRUE(WaitUntil([&] { return start.Received() == "pause\npausing seek 10.0 2\n"; }, 5000))
        << start.Received().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return end.Received() == "pause\npausing seek 69.0 2\n"; }, 5000))
        << end.Received().toStdString();
}

// With no duration the end preview starts at "0" and dragging it to 0 seeks 0.0; the one-second
// step back from the value never goes below zero.
TEST_F(CutPreviewTest, NoDurationNeverSeeksBeforeTheStart)
{
    auto dialog = Shown(0);
    auto children = Children();
    EXPECT_EQ(children[kEndWindow].argv, Expected(kEndWindow, recording, "0"));
    DragTo(*Slider(*dialog, CutDialogControl::EndSlider), 0);
    Child& end = children[kEndWindow];
    EXPECT_TRUE(WaitUntil([&] { return end.Received() == "pause\npausing seek 0.0 2\n"; }, 5000))
        << end.Received().toStdString();
}

TEST_F(CutPreviewTest, SeeksArriveWhileThePlayersFloodTheirOutput)
{
    // Overrides STUB_FLOOD before the dialog starts, so both children are launched with it set to
    // 1048576.
    ScopedEnv flood("STUB_FLOOD", QString::number(1 << 20));
    auto dialog = Shown(100);
    auto children = Children();
    DragTo(*Slider(*dialog, CutDialogControl::StartSlider), 40);
    Child& start = children[kStartWindow];
    EXPECT_TRUE(WaitUntil([&] { return start.Received() == "pause\npausing seek 40.0 2\n"; }, 5000))
        << start.Received().toStdString();
}

TEST_F(CutPreviewTest, EveryWayOfClosingReapsBothPlayers)
{
    const QString folder = dir.path();
    // Save asks for a folder; the chooser answers with the temporary directory, so clicking Save
    // does not block on a real folder dialog.
    platform::ScopedFolderChooser chooser([&](QWidget*, const QString&, const QString&) { return folder; });
    const std::pair<const char*, std::function<void(CSaveVideoDialog&)>> ways[] = {
        {"save", [](CSaveVideoDialog& d) { d.Controls().Get<QPushButton>(1058)->click(); }},
        {"cancel", [](CSaveVideoDialog& d) { d.Controls().Get<QPushButton>(1059)->click(); }},
        {"escape", [](CSaveVideoDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CSaveVideoDialog& d) { d.close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // Clears the previous round's .argv and .stdin files, so Children() counts only the two
        // children started in this round.
        for (const QString& name : QDir(stubDir.path()).entryList(QDir::Files)) {
            QFile::remove(stubDir.path() + "/" + name);
        }
        auto dialog = Shown(59);
        auto children = Children();
        ASSERT_EQ(children.size(), 2u);
        close(*dialog);
        // Each way of closing must hide the dialog and end both children before control returns;
        // ProcessState gives 0 only when the pid is neither running nor left as a zombie.
        EXPECT_FALSE(dialog->isVisible());
        for (const auto& [window, child] : children) {
            EXPECT_EQ(ProcessState(child.pid), 0) << window << " still there or a zombie";
        }
    }
}

}  // namespace
