/*
 * Tests MkfsCardFormatter through a CommandRunner that records each command line and then either
 * forwards it to a real runner or answers from a queue of exit codes. Await starts an operation
 * and spins the event loop until its done callback fires, and it fails if done ran synchronously.
 * The scripted tests check three things: the order umount then mkfs.vfat, the stop after a failed
 * unmount, and the refusal without write access to the device node. The last test runs the real
 * tools on a sparse image file and reads back its boot sector.
 */
#include "platform/MkfsCardFormatter.h"

#include "support/EventLoop.h"
#include "support/FileFixtures.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Records every command line, then runs it (or answers from a script).
class RecordingRunner : public CommandRunner {
public:
    // With a real runner, each command is forwarded after being recorded; without one, answers
    // come from exitCodes.
    explicit RecordingRunner(std::shared_ptr<CommandRunner> real = nullptr) : real(std::move(real)) {}

    void Run(const QString& program, const QStringList& arguments, Done done) override
    {
        commands.append(QStringList{program} + arguments);
        if (real) {
            real->Run(program, arguments, std::move(done));
            return;
        }
        // A scripted answer always counts as started. Its exit code comes from the front of
        // exitCodes, or is 0 once the queue is empty, and a nonzero code carries a busy-unmount
        // message as output.
        CommandResult result;
        result.started = true;
        result.exitCode = 0;
        if (!exitCodes.empty()) {
            result.exitCode = exitCodes.front();
            exitCodes.pop_front();
        }
        result.output = result.exitCode == 0 ? QString() : QStringLiteral("umount: target is busy.");
        done(result);
    }

    QList<QStringList> commands;
    std::deque<int> exitCodes;

private:
    std::shared_ptr<CommandRunner> real;
};

// The first 512 bytes of the image, or an empty array if it cannot be opened, so a failed open
// shows up as a mismatch.
QByteArray BootSector(const QString& image)
{
    QFile file(image);
    return file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
}

FormatOutcome Await(const std::function<void(FormatDone)>& start)
{
    std::optional<FormatOutcome> outcome;
    // outcome is captured by reference, so start must only schedule done; value_or keeps a timeout
    // from throwing.
    start([&](const FormatOutcome& result) { outcome = result; });
    EXPECT_FALSE(outcome) << "done ran inside the call";
    EXPECT_TRUE(testsupport::RunUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(FormatOutcome{});
}

class MkfsFormatter : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::EnsureCoreApplication();
        ASSERT_TRUE(folder.isValid());
        node = folder.filePath("node");
        // The device node is an ordinary 4096-byte file in the temporary folder, so the formatter
        // sees a writable node without any real device.
        testsupport::WriteFileBytes(node, QByteArray(4096, '\0'));
        card.root = "/media/u/CARD/";
        card.deviceNode = node;
    }

    QTemporaryDir folder;
    QString node;
    DriveInfo card;
};

TEST_F(MkfsFormatter, UnmountsThenFormatsWithArgumentListsAndNoRemount)
{
    auto runner = std::make_shared<RecordingRunner>();
    MkfsCardFormatter formatter(runner);
    const FormatOutcome outcome = Await([&](FormatDone done) { formatter.Format(card, "Tarsim", done); });
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.newRoot.isEmpty());
    EXPECT_EQ(outcome.notice, FormatNotice::NotRemounted) << "asks to insert the card again";
    EXPECT_FALSE(outcome.note.isEmpty());
    // Arguments go as separate list items rather than one shell line, and the mount root is
    // unmounted first. Nothing remounts afterwards, so the outcome has no new root.
    EXPECT_EQ(runner->commands, QList<QStringList>({{"umount", "/media/u/CARD/"},
                                                    {"mkfs.vfat", "-F", "32", "--mbr=n", "-n", "Tarsim", node}}));
}

TEST_F(MkfsFormatter, BusyUnmountStopsBeforeMkfs)
{
    auto runner = std::make_shared<RecordingRunner>();
    // One queued nonzero exit code makes the umount fail, so mkfs must never run and only one
    // command is recorded.
    runner->exitCodes = {32};
    MkfsCardFormatter formatter(runner);
    const FormatOutcome outcome = Await([&](FormatDone done) { formatter.Format(card, "Tarsim", done); });
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.problem, FormatProblem::Failed);
    EXPECT_TRUE(outcome.reason.contains("target is busy"));
    EXPECT_EQ(runner->commands.size(), 1);
}

TEST_F(MkfsFormatter, WithoutWriteAccessToTheNodeAsksForUdisks)
{
    auto runner = std::make_shared<RecordingRunner>();
    MkfsCardFormatter formatter(runner);
    // A node under a missing folder cannot be opened for writing; both Format and SetLabel must
    // refuse as Unavailable before running any command.
    card.deviceNode = folder.filePath("missing/node");
    for (bool format : {true, false}) {
        const FormatOutcome outcome = Await([&](FormatDone done) {
            if (format)
                formatter.Format(card, "Tarsim", done);
            else
                formatter.SetLabel(card, "Tarsim", done);
        });
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.problem, FormatProblem::Unavailable);
        EXPECT_EQ(outcome.reason, "formatting needs the udisks2 service");
    }
    EXPECT_TRUE(runner->commands.isEmpty());
}

// The real tools on a sparse image file, never on a device.
TEST_F(MkfsFormatter, FormatsAnImageAsFat32LabelledTarsimThenRelabels)
{
    // Skips rather than fails where the FAT tools are not installed.
    if (QStandardPaths::findExecutable("mkfs.vfat").isEmpty() || QStandardPaths::findExecutable("fatlabel").isEmpty())
        GTEST_SKIP() << "mkfs.vfat or fatlabel is not installed (package dosfstools)";
    const QString image = folder.filePath("card.img");
    // truncate makes a 64 MiB sparse file, so the real mkfs writes into a file and never a device.
    ASSERT_EQ(QProcess::execute("truncate", {"-s", "64M", image}), 0);

    auto runner = std::make_shared<RecordingRunner>(std::make_shared<ProcessCommandRunner>());
    MkfsCardFormatter formatter(runner);
    DriveInfo drive;
    // No root is set, so no umount is expected, only mkfs.vfat on the image.
    drive.deviceNode = image;

    FormatOutcome outcome = Await([&](FormatDone done) { formatter.Format(drive, "Tarsim", done); });
    ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
    EXPECT_EQ(runner->commands, QList<QStringList>({{"mkfs.vfat", "-F", "32", "--mbr=n", "-n", "Tarsim", image}}));
    QByteArray boot = BootSector(image);
    // The label is read back padded with spaces to 11 bytes, and the type to 8.
    EXPECT_EQ(boot.mid(0x47, 11), QByteArray("Tarsim     "));
    EXPECT_EQ(boot.mid(0x52, 8), QByteArray("FAT32   "));

    outcome = Await([&](FormatDone done) { formatter.SetLabel(drive, "CARD", done); });
    ASSERT_TRUE(outcome.ok) << outcome.reason.toStdString();
    // SetLabel runs fatlabel with the image and then the label, and the new label replaces the old
    // one in the same bytes.
    EXPECT_EQ(runner->commands.last(), QStringList({"fatlabel", image, "CARD"}));
    boot = BootSector(image);
    EXPECT_EQ(boot.mid(0x47, 11), QByteArray("CARD       "));
}

}  // namespace
