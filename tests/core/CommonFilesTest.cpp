/*
 * Tests Common::FindFiles and Common::GetFileNames against a small tree built in a fresh working
 * folder. The tree includes a symlink pointing up the tree and, when the process may mount, a bind
 * mount of the tree inside itself. The CommonFiles fixture builds the tree. CommonFileNames adds
 * the shared logger with a fixed clock and a recording notifier, and undoes those settings
 * afterwards. Walk order is checked only where it matters: a subfolder's entries come before the
 * subfolder itself.
 */
#include "core/Common.h"
#include "core/Logger.h"
#include "platform/Paths.h"
#include "platform/Text8.h"
#include "platform/UserNotifier.h"

#include "support/FileFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// A small tree in the working folder:
//   file.txt, sub/inner.txt, a.b/hidden.txt, loop -> ..
class CommonFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // WriteFileBytes creates the missing sub and a.b folders, so three writes build the whole
        // tree.
        base = Paths::WorkingFolder();
        WriteFileBytes(base + QStringLiteral("/file.txt"), "f");
        WriteFileBytes(base + QStringLiteral("/sub/inner.txt"), "i");
        WriteFileBytes(base + QStringLiteral("/a.b/hidden.txt"), "h");
        // loop points at the working folder's parent. The test then requires that nothing under
        // loop/ is listed, so a walk that followed it would fail rather than run on.
        ASSERT_EQ(symlink("..", QFile::encodeName(base + QStringLiteral("/loop")).constData()), 0);
    }

    ScopedWorkingFolder folder;
    QString base;
};

TEST_F(CommonFiles, ListsEverythingSubFolderContentsFirstAndEntersNoDottedOrLinkedFolder)
{
    const QStringList found = Common::FindFiles(base);
    const QString sub = base + QStringLiteral("/sub");
    // Nine entries. Each folder walked adds its own "." and "..", so base and sub give two each.
    // a.b and loop are listed by name only, and sub is listed after its contents.
    QStringList expected{base + QStringLiteral("/."),
                         base + QStringLiteral("/.."),
                         base + QStringLiteral("/file.txt"),
                         sub + QStringLiteral("/."),
                         sub + QStringLiteral("/.."),
                         sub + QStringLiteral("/inner.txt"),
                         sub,
                         base + QStringLiteral("/a.b"),
                         base + QStringLiteral("/loop")};
    EXPECT_EQ(found.size(), expected.size());
    // Both lists are sorted so the comparison ignores walk order; order is then checked only for
    // sub below.
    QStringList sortedFound = found;
    sortedFound.sort();
    expected.sort();
    EXPECT_EQ(sortedFound, expected);
    // sub's contents come before sub itself.
    EXPECT_LT(found.indexOf(sub + QStringLiteral("/inner.txt")), found.indexOf(sub));
    EXPECT_LT(found.indexOf(sub + QStringLiteral("/.")), found.indexOf(sub));
    EXPECT_FALSE(found.contains(base + QStringLiteral("/a.b/hidden.txt")));
    for (const QString& path : found) {
        EXPECT_FALSE(path.startsWith(base + QStringLiteral("/loop/"))) << path.toStdString();
    }
}

TEST_F(CommonFiles, ASymlinkToASiblingFolderIsListedNotEntered)
{
    // The link is made after SetUp, so it is the only extra entry. Counting inner.txt once shows
    // sub was walked only through its real path.
    ASSERT_EQ(symlink("sub", QFile::encodeName(base + QStringLiteral("/subLink")).constData()), 0);
    const QStringList found = Common::FindFiles(base);
    EXPECT_TRUE(found.contains(base + QStringLiteral("/subLink")));
    EXPECT_FALSE(found.contains(base + QStringLiteral("/subLink/inner.txt")));
    EXPECT_EQ(found.count(base + QStringLiteral("/sub/inner.txt")), 1);
}

TEST_F(CommonFiles, ABindMountBackUpTheTreeIsEnteredOnce)
{
    // Needs a private mount namespace (root); the mount then ends with this
    // process whatever happens.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no private mount namespace";
    }
    const QString back = base + QStringLiteral("/sub/back");
    ASSERT_TRUE(QDir().mkpath(back));
    // Binding base onto sub/back puts base's own files at sub/back/file.txt. The checks need back
    // listed but not descended into, with sub/inner.txt still counted once.
    if (mount(QFile::encodeName(base).constData(), QFile::encodeName(back).constData(), nullptr, MS_BIND, nullptr)
        != 0) {
        GTEST_SKIP() << "bind mounts not allowed";
    }
    const QStringList found = Common::FindFiles(base);
    umount(QFile::encodeName(back).constData());
    EXPECT_TRUE(found.contains(back));
    EXPECT_FALSE(found.contains(back + QStringLiteral("/file.txt")));
    EXPECT_EQ(found.count(base + QStringLiteral("/sub/inner.txt")), 1);
}

TEST_F(CommonFiles, AFolderThatCannotBeOpenedGivesNothing)
{
    // A missing path and a regular file both fail to open as folders and give an empty list.
    EXPECT_TRUE(Common::FindFiles(base + QStringLiteral("/missing")).isEmpty());
    EXPECT_TRUE(Common::FindFiles(base + QStringLiteral("/file.txt")).isEmpty());
}

class CommonFileNames : public CommonFiles {
protected:
    void SetUp() override
    {
        CommonFiles::SetUp();
        logger.SetNotifier(&notifier);
        // The fixed clock fixes both the day in LogPath and the time at the head of each line.
        logger.SetClock([] { return QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7)); });
        logger.SetType(3);
        logger.SetLevel(3);
    }
    void TearDown() override
    {
        // The logger from GetInstance is shared by every test in the process, so each setting made
        // in SetUp is undone here.
        logger.SetEnabled(false);
        logger.SetClock({});
        logger.SetNotifier(nullptr);
        notifier.CloseAll();
    }
    QString LogPath() const
    {
        // The file is named from the program's base name and the fixed clock's day, inside a LOG
        // folder under the working folder.
        return base + QStringLiteral("/LOG/") + Paths::ProgramBaseName() + QStringLiteral(" 20240304.log");
    }

    Logger& logger = Logger::GetInstance();
    RecordingNotifier notifier;
};

TEST_F(CommonFileNames, LogsExactlyThePathsFound)
{
    // Taken before logging is enabled, so the LOG folder the logger creates is not there yet. The
    // exact byte match below then also requires that GetFileNames' own walk does not list it.
    const QStringList found = Common::FindFiles(base);
    logger.SetEnabled(true);
    // GetFileNames returns an empty string and reports the paths only through the log.
    EXPECT_EQ(Common::GetFileNames(), QString());
    QByteArray expected;
    for (const QString& path : found) {
        // One line per found path, in walk order, each with the Common/GetFileNames head and a
        // bare newline ending.
        expected +=
            Text8::Encode(QStringLiteral("2024-03-04 05:06:07\t[Common]\t[GetFileNames]\t") + path + QLatin1Char('\n'));
    }
    EXPECT_EQ(ReadFileBytes(LogPath()), expected);
    EXPECT_EQ(notifier.Count(), 0u);
}

TEST_F(CommonFileNames, SkipsTheWalkWhenNoLineWouldBeWritten)
{
    // Disabled, and then enabled at level 2, GetFileNames still returns empty. The LOG folder
    // never appearing shows that neither case wrote a line.
    logger.SetEnabled(false);
    EXPECT_EQ(Common::GetFileNames(), QString());
    logger.SetEnabled(true);
    logger.SetLevel(2);
    EXPECT_EQ(Common::GetFileNames(), QString());
    EXPECT_FALSE(Exists(base + QStringLiteral("/LOG")));
}

}  // namespace
