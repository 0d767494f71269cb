/*
 * Tests for OptionRecord's option.ini load and save. Every test starts from a fresh working
 * folder, with HOME and XDG_CONFIG_HOME pointed at temporary folders, so LoadOptionIni resolves
 * its file under the temporary config folder. Most tests write raw CRLF bytes to that path through
 * LoadWith. They then check the parsed fields (ranges, case rules, folders that must exist) or the
 * exact bytes Save writes back. Others cover the first start, a missing environment, values
 * holding line breaks, saves that fail under a file-size limit, files that cannot be read, and the
 * path staying fixed once loaded.
 */
#include "core/OptionRecord.h"
#include "platform/Paths.h"

#include "support/FileFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// The exact first-start bytes, keys in this order with CRLF endings; the documents folder is
// spliced between this head and kDefaultsTail, whose leading CRLF ends the SAVE_DIRECTORY line.
const QByteArray kDefaultsHead = "[DIRECTORY]\r\n"
                                 "ROOT_DIRECTORY=CL_KESTROV\r\n"
                                 "EVENT_DIRECTORY=MP4_EVENT\r\n"
                                 "CONTINUOS_DIRECTORY=MP4_INFINITE\r\n"
                                 "[OPTION]\r\n"
                                 "SAVE_DIRECTORY=";
const QByteArray kDefaultsTail = "\r\n"
                                 "DRIVE_PATH=\r\n"
                                 "PLAY_VALUE=5\r\n"
                                 "USE_LOG=FALSE\r\n"
                                 "LOG_LEVEL=3\r\n"
                                 "LOG_TYPE=3\r\n"
                                 "CH1_VERTICAL_FLIP=FALSE\r\n"
                                 "CH1_HORIZONTAL_FLIP=FALSE\r\n"
                                 "CH2_VERTICAL_FLIP=FALSE\r\n"
                                 "CH2_HORIZONTAL_FLIP=FALSE\r\n";

// A fresh working folder; HOME and XDG_CONFIG_HOME on temporary folders.
class OptionIni : public ::testing::Test {
protected:
    // Later tests assert this folder stays empty, so option.ini must never be written beside the
    // program's working folder.
    ScopedWorkingFolder working;
    QTemporaryDir home;
    QTemporaryDir config;
    // Members are built in declaration order, so home and config exist before their paths are put
    // into the environment. They are destroyed in reverse, so the variables are restored before
    // the folders are removed.
    ScopedEnv homeVariable{"HOME", home.path()};
    ScopedEnv xdg{"XDG_CONFIG_HOME", config.path()};
    // The path LoadOptionIni is expected to choose while XDG_CONFIG_HOME is set.
    QString iniPath = config.path() + QStringLiteral("/KestrovViewer/option.ini");

    OptionRecord LoadWith(const QByteArray& bytes)
    {
        // The file exists before loading, so the record reflects these bytes plus whatever the
        // loader falls back to for absent or rejected values.
        WriteFileBytes(iniPath, bytes);
        return OptionRecord::LoadOptionIni();
    }
    // Wraps a single key line in an [OPTION] section, each line ending in CRLF.
    OptionRecord LoadWithOption(const QByteArray& line) { return LoadWith("[OPTION]\r\n" + line + "\r\n"); }
};

TEST_F(OptionIni, FirstStartWritesTheExactDefaultsOnlyInTheConfigFolder)
{
    // No file exists yet, so this load creates the config subfolder and writes the defaults.
    const OptionRecord record = OptionRecord::LoadOptionIni();
    EXPECT_EQ(OptionRecord::FilePath(), iniPath);
    const QString documents = Paths::DocumentsFolder();
    EXPECT_EQ(record.GetSaveDirectory(), documents);
    // On first start the save directory defaults to the documents folder, and that value is
    // written into the file.
    EXPECT_EQ(ReadFileBytes(iniPath), kDefaultsHead + documents.toUtf8() + kDefaultsTail);
    EXPECT_TRUE(EntryNames(working.Path()).isEmpty());
    // Only option.ini is left in the subfolder, so no helper or temporary file may remain after
    // the write.
    EXPECT_EQ(EntryNames(config.path() + QStringLiteral("/KestrovViewer")), QStringList{QStringLiteral("option.ini")});
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(config.path() + QStringLiteral("/KestrovViewer")).constData(), &info), 0);
    // Masking with 0777 compares only the permission bits; the created subfolder must be private
    // to the user.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(OptionIni, MissingConfigHomeParentsAreCreated)
{
    // With XDG_CONFIG_HOME unset, the file falls back to HOME/.config, and the .config folder,
    // absent in the fresh home, must be created as well.
    ScopedEnv unsetXdg("XDG_CONFIG_HOME", std::nullopt);
    OptionRecord::LoadOptionIni();
    EXPECT_TRUE(Exists(home.path() + QStringLiteral("/.config/KestrovViewer/option.ini")));
}

TEST_F(OptionIni, WithoutHomeOrConfigHomeRunsOnTheDefaultsAndWritesNothing)
{
    ScopedEnv noHome("HOME", std::nullopt);
    ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    // With neither variable set there is no path: FilePath is empty, the record keeps the built-in
    // defaults and Save reports false without writing anywhere.
    const OptionRecord record = OptionRecord::LoadOptionIni();
    EXPECT_EQ(OptionRecord::FilePath(), QString());
    EXPECT_EQ(record.GetRootDirectory(), QStringLiteral("CL_KESTROV"));
    EXPECT_EQ(record.playValue, 5);
    EXPECT_FALSE(record.useLog);
    EXPECT_FALSE(record.Save());
    EXPECT_TRUE(EntryNames(working.Path()).isEmpty());
    EXPECT_TRUE(EntryNames(config.path()).isEmpty());
    EXPECT_TRUE(EntryNames(home.path()).isEmpty());
}

TEST_F(OptionIni, DefaultsAndGetters)
{
    // A default-constructed record, never loaded, holds the built-in values.
    const OptionRecord record;
    EXPECT_EQ(record.GetEventDirectory(), QStringLiteral("MP4_EVENT"));
    EXPECT_EQ(record.GetContinuousDirectory(), QStringLiteral("MP4_INFINITE"));
    EXPECT_EQ(record.GetRootDirectory(), QStringLiteral("CL_KESTROV"));
    EXPECT_EQ(record.GetCaptureFolderName(), QStringLiteral("CAM_CAPTURE"));
    EXPECT_EQ(record.GetDrivePath(), QString());
    // The Text getters render booleans as the strings TRUE and FALSE.
    EXPECT_EQ(record.GetUseLogText(), QStringLiteral("FALSE"));
    EXPECT_EQ(record.GetCh1VerticalFlipText(), QStringLiteral("FALSE"));
    EXPECT_EQ(record.logLevel, 3);
    EXPECT_EQ(record.logType, 3);
    // The copy is independent, so changing its flag leaves the original at FALSE.
    OptionRecord copy = record;
    copy.ch2HorizontalFlip = true;
    EXPECT_EQ(copy.GetCh2HorizontalFlipText(), QStringLiteral("TRUE"));
    EXPECT_EQ(record.GetCh2HorizontalFlipText(), QStringLiteral("FALSE"));
}

struct PlayCase {
    // An empty optional means the key is absent, and the test writes the unrelated line OTHER=1
    // instead.
    std::optional<const char*> value;
    int expected;
};

class OptionIniPlayValue : public OptionIni, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(OptionIniPlayValue, OneToTenElseFive)
{
    const auto value = GetParam().value;
    // Only 1 to 10 is kept, and surrounding spaces are trimmed (" 7 " gives 7). Zero, 11, -3, text
    // and 99999999999, which overflows int, all fall back to 5.
    const OptionRecord record = value ? LoadWithOption(QByteArray("PLAY_VALUE=") + *value) : LoadWithOption("OTHER=1");
    EXPECT_EQ(record.playValue, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionIniPlayValue,
                         ::testing::Values(PlayCase{"0", 5}, PlayCase{"11", 5}, PlayCase{"99", 5}, PlayCase{"10", 10},
                                           PlayCase{"abc", 5}, PlayCase{std::nullopt, 5}, PlayCase{"-3", 5},
                                           PlayCase{" 7 ", 7}, PlayCase{"99999999999", 5}, PlayCase{"1", 1}));

struct FlagCase {
    std::optional<const char*> value;
    bool expected;
};

class OptionIniUseLog : public OptionIni, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(OptionIniUseLog, TrueInAnyAsciiCase)
{
    const auto value = GetParam().value;
    const OptionRecord record = value ? LoadWithOption(QByteArray("USE_LOG=") + *value) : LoadWithOption("OTHER=1");
    // Only "true" in any letter case turns the flag on; "1" and "yes" leave it false.
    EXPECT_EQ(record.useLog, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionIniUseLog,
                         ::testing::Values(FlagCase{"true", true}, FlagCase{"True", true}, FlagCase{"TRUE", true},
                                           FlagCase{"1", false}, FlagCase{"yes", false},
                                           FlagCase{std::nullopt, false}));

struct LevelCase {
    const char* value;
    int expected;
};

class OptionIniLogLevel : public OptionIni, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(OptionIniLogLevel, NumberOrUnchanged)
{
    // Unlike PLAY_VALUE, any number is kept with no range check. Text leaves the default 3, and an
    // overflowing value clamps to the int maximum 2147483647.
    const OptionRecord record = LoadWithOption(QByteArray("LOG_LEVEL=") + GetParam().value);
    EXPECT_EQ(record.logLevel, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionIniLogLevel,
                         ::testing::Values(LevelCase{"5", 5}, LevelCase{"x", 3}, LevelCase{"99999999999", 2147483647}));

TEST_F(OptionIni, AllFlagsAndLogTypeAreRead)
{
    // The section and key names match in any letter case here ("[option]", "log_type"), as do flag
    // values such as "tRUE".
    const OptionRecord record =
        LoadWith("[option]\r\nlog_type=2\r\nCH1_VERTICAL_FLIP=true\r\n"
                 "CH1_HORIZONTAL_FLIP=TRUE\r\nCH2_VERTICAL_FLIP=True\r\nCH2_HORIZONTAL_FLIP=tRUE\r\n");
    EXPECT_EQ(record.logType, 2);
    EXPECT_TRUE(record.ch1VerticalFlip);
    EXPECT_TRUE(record.ch1HorizontalFlip);
    EXPECT_TRUE(record.ch2VerticalFlip);
    EXPECT_TRUE(record.ch2HorizontalFlip);
}

TEST_F(OptionIni, FoldersMustExist)
{
    // A real folder, so the values read back unchanged, including the drive path's trailing slash.
    QTemporaryDir card;
    const QString mount = card.path() + QLatin1Char('/');
    OptionRecord record = LoadWith("[OPTION]\r\nSAVE_DIRECTORY=" + QFile::encodeName(card.path())
                                   + "\r\nDRIVE_PATH=" + QFile::encodeName(mount) + "\r\n");
    EXPECT_EQ(record.GetSaveDirectory(), card.path());
    EXPECT_EQ(record.GetDrivePath(), mount);

    record = LoadWith("[OPTION]\r\nSAVE_DIRECTORY=/no/such/folder\r\nDRIVE_PATH=/no/such/card/\r\n");
    // A missing folder makes the save directory fall back to the working folder, not the documents
    // folder used on first start; the drive path becomes empty.
    EXPECT_EQ(record.GetSaveDirectory(), Paths::WorkingFolder());
    EXPECT_EQ(record.GetDrivePath(), QString());

    record = LoadWith("[OPTION]\r\nSAVE_DIRECTORY=\r\nDRIVE_PATH=\r\n");
    EXPECT_EQ(record.GetSaveDirectory(), Paths::WorkingFolder());
    EXPECT_EQ(record.GetDrivePath(), QString());

    // A file is not a folder.
    WriteFileBytes(working.Path() + QStringLiteral("/plain"), "x");
    // An existing plain file does not count, since the path must be a folder.
    record =
        LoadWith("[OPTION]\r\nDRIVE_PATH=" + QFile::encodeName(working.Path() + QStringLiteral("/plain")) + "\r\n");
    EXPECT_EQ(record.GetDrivePath(), QString());
}

TEST_F(OptionIni, MissingRootDirectoryIsWrittenBackEmpty)
{
    // When the file exists but lacks a directory key, that key reads back empty instead of taking
    // its built-in default.
    OptionRecord record = LoadWith("[DIRECTORY]\r\nEVENT_DIRECTORY=E\r\n");
    EXPECT_EQ(record.GetRootDirectory(), QString());
    EXPECT_EQ(record.GetContinuousDirectory(), QString());
    ASSERT_TRUE(record.Save());
    const QByteArray bytes = ReadFileBytes(iniPath);
    // Save keeps the existing EVENT_DIRECTORY line first, then appends the missing keys to the
    // same section, ROOT_DIRECTORY before CONTINUOS_DIRECTORY.
    EXPECT_TRUE(bytes.startsWith("[DIRECTORY]\r\nEVENT_DIRECTORY=E\r\nROOT_DIRECTORY=\r\nCONTINUOS_DIRECTORY=\r\n"))
        << bytes.toStdString();
}

TEST_F(OptionIni, SaveRewritesKeysInPlaceAndKeepsForeignLines)
{
    // A comment line and an unknown key, MINE, that Save must not drop.
    OptionRecord record = LoadWith("; kept\r\n[OPTION]\r\nPLAY_VALUE=7\r\nMINE=1\r\n");
    record.playValue = 9;
    ASSERT_TRUE(record.Save());
    const QByteArray bytes = ReadFileBytes(iniPath);
    // PLAY_VALUE is rewritten where it stood, and the missing OPTION keys are appended after MINE,
    // starting with SAVE_DIRECTORY.
    EXPECT_TRUE(bytes.startsWith("; kept\r\n[OPTION]\r\nPLAY_VALUE=9\r\nMINE=1\r\nSAVE_DIRECTORY="))
        << bytes.toStdString();
    // The absent [DIRECTORY] section is appended at the end of the file, with empty values.
    EXPECT_TRUE(bytes.endsWith("[DIRECTORY]\r\nROOT_DIRECTORY=\r\nEVENT_DIRECTORY=\r\nCONTINUOS_DIRECTORY=\r\n"))
        << bytes.toStdString();
}

TEST_F(OptionIni, AValueHoldingALineBreakIsWrittenEmpty)
{
    OptionRecord record = OptionRecord::LoadOptionIni();
    // A value carrying CRLF and a section header; if written as is, it would add a second USE_LOG
    // line when the file is read back.
    record.rootDirectory = QStringLiteral("evil\r\n[OPTION]\r\nUSE_LOG=TRUE");
    record.saveDirectory = QStringLiteral("/tmp/a\nb");
    ASSERT_TRUE(record.Save());
    const QByteArray bytes = ReadFileBytes(iniPath);
    // Values holding CR or LF are written empty, so exactly one USE_LOG= line remains.
    EXPECT_TRUE(bytes.contains("\r\nROOT_DIRECTORY=\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nSAVE_DIRECTORY=\r\n"));
    EXPECT_EQ(bytes.count("USE_LOG="), 1);
    const OptionRecord loaded = OptionRecord::LoadOptionIni();
    EXPECT_FALSE(loaded.useLog);
    EXPECT_EQ(loaded.GetRootDirectory(), QString());
    // The empty save directory is rejected on reload and falls back to the working folder.
    EXPECT_EQ(loaded.GetSaveDirectory(), Paths::WorkingFolder());
}

TEST_F(OptionIni, CyrillicFolderNamesRoundTrip)
{
    const QString folder = working.Path() + QString::fromUtf8("/Записи камеры");
    // Folder values must exist to be read back, so the non-ASCII folder is created first.
    ASSERT_TRUE(QDir().mkpath(folder));
    OptionRecord record = OptionRecord::LoadOptionIni();
    record.saveDirectory = folder;
    record.drivePath = folder + QLatin1Char('/');
    record.eventDirectory = QString::fromUtf8("СОБЫТИЯ");
    ASSERT_TRUE(record.Save());
    const OptionRecord loaded = OptionRecord::LoadOptionIni();
    EXPECT_EQ(loaded.GetSaveDirectory(), folder);
    EXPECT_EQ(loaded.GetDrivePath(), folder + QLatin1Char('/'));
    EXPECT_EQ(loaded.GetEventDirectory(), QString::fromUtf8("СОБЫТИЯ"));
    // Non-ASCII text is stored in the file as UTF-8.
    EXPECT_TRUE(ReadFileBytes(iniPath).contains(folder.toUtf8()));
}

TEST_F(OptionIni, AFailedSaveLeavesTheOldFileWhole)
{
    OptionRecord record = OptionRecord::LoadOptionIni();
    const QByteArray old = ReadFileBytes(iniPath);
    record.rootDirectory = QString(2000, QLatin1Char('r'));
    bool saved = true;
    {
        // The limit equals the old file's size, and the 2000-character root makes the new content
        // larger, so the write fails. The limit is lifted at the end of the block, before anything
        // is read back.
        ScopedFileSizeLimit limit(static_cast<rlim_t>(old.size()));
        saved = record.Save();
    }
    EXPECT_FALSE(saved);
    // The old bytes survive intact, and no extra file is left in the subfolder.
    EXPECT_EQ(ReadFileBytes(iniPath), old);
    EXPECT_EQ(EntryNames(config.path() + QStringLiteral("/KestrovViewer")), QStringList{QStringLiteral("option.ini")});
}

TEST_F(OptionIni, AnOptionIniThatCannotBeReadIsNotReplaced)
{
    // A FIFO stands for any file that is there but cannot be read whole.
    ASSERT_TRUE(QDir().mkpath(config.path() + QStringLiteral("/KestrovViewer")));
    // The FIFO takes the file's place so the load cannot read its content.
    ASSERT_EQ(mkfifo(QFile::encodeName(iniPath).constData(), 0600), 0);
    OptionRecord record = OptionRecord::LoadOptionIni();
    // Save refuses to replace a file it could not read, and the FIFO is still there afterwards.
    EXPECT_FALSE(record.Save());
    struct stat info {};
    ASSERT_EQ(lstat(QFile::encodeName(iniPath).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(unlink(QFile::encodeName(iniPath).constData()), 0);

    if (geteuid() == 0) {
        // Returning instead of skipping keeps the FIFO half counted as a pass when run as root.
        return;  // root reads every file
    }
    const QByteArray mine = "[OPTION]\r\nPLAY_VALUE=7\r\nMY_NOTE=keep\r\n";
    WriteFileBytes(iniPath, mine);
    // With permissions at 0, the load cannot read the user's MY_NOTE line, so a Save must not
    // overwrite it.
    ASSERT_EQ(chmod(QFile::encodeName(iniPath).constData(), 0), 0);
    record = OptionRecord::LoadOptionIni();
    EXPECT_FALSE(record.Save());
    // Permissions are restored only so the test itself can read the file back.
    ASSERT_EQ(chmod(QFile::encodeName(iniPath).constData(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(iniPath), mine);
}

TEST_F(OptionIni, ThePathIsFixedByLoadOptionIni)
{
    // The path is resolved here, once; changing XDG_CONFIG_HOME afterwards must not move it.
    OptionRecord::LoadOptionIni();
    QTemporaryDir other;
    ScopedEnv moved("XDG_CONFIG_HOME", other.path());
    EXPECT_EQ(OptionRecord::FilePath(), iniPath);
    // Even a default record saves to the path fixed by the earlier load, leaving the new config
    // folder empty.
    ASSERT_TRUE(OptionRecord().Save());
    EXPECT_TRUE(EntryNames(other.path()).isEmpty());
}

}  // namespace
