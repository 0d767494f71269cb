/*
 * Tests for ResourceManager, the singleton that loads the first module named KestrovResource.rcc
 * that it finds in its search folders, and for ResourceFile, which checks module bytes and
 * registers them with Qt's resource system. The fixture uses two temporary search folders and
 * turns on logging with a fixed clock and a recording notifier. TearDown destroys the singleton,
 * so each test loads afresh. Tests write either the test module or the program's module into the
 * folders. They then check images and raw resources, the log lines for failed requests, the search
 * order, damaged modules, and how Check holds up against truncated and byte-flipped modules.
 */
#include "core/resources/ResourceManager.h"
#include "core/Logger.h"
#include "platform/Paths.h"
#include "platform/ResourceFile.h"
#include "platform/UserNotifier.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QResource>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The log path is relative to the working folder, and its name, like kLineHead, is what the fixed
// clock set in SetUp produces.
const char* const kLogFile = "LOG/core_resource_tests 20240102.log";
const char* const kLineHead = "2024-01-02 12:34:56\t[ResourceManager]\t";

QByteArray ReadAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing log gives no lines.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the whole buffer was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The loader fixture built beside this test, and the program's own module.
QByteArray TestModule()
{
    return ReadAll(Paths::Join(Paths::ProgramFolder(), QStringLiteral("test-resource.rcc")));
}
QByteArray ProgramModule()
{
    return ReadAll(QStringLiteral(KESTROV_PROGRAM_MODULE));
}
QString TestSkinFile(const char* name)
{
    return QStringLiteral(KESTROV_TEST_SKIN "/") + QLatin1String(name);
}

// A working folder with logging on at a fixed time, and two folders standing
// in for the working and the program folder, searched in that order.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test depends on the test module, so its absence fails the setup right away.
        ASSERT_FALSE(TestModule().isEmpty());
        logger.SetEnabled(true);
        // A fixed time makes every log line predictable to the byte.
        logger.SetClock([] { return QDateTime(QDate(2024, 1, 2), QTime(12, 34, 56)); });
        logger.SetNotifier(&notifier);
        // The first folder is searched before the second.
        ResourceManager::SetSearchFolders({first.path(), second.path()});
    }
    void TearDown() override
    {
        // The singleton is destroyed before the temporary folders holding its module are removed,
        // and the search folders are cleared for the next test.
        ResourceManager::DestroyInstance();
        ResourceManager::SetSearchFolders({});
        logger.SetEnabled(false);
        logger.SetClock({});
        logger.SetNotifier(nullptr);
    }
    static QString ModuleIn(const QTemporaryDir& folder)
    {
        return Paths::Join(folder.path(), QStringLiteral("KestrovResource.rcc"));
    }
    QList<QByteArray> LogLines() const
    {
        QList<QByteArray> lines = ReadAll(kLogFile).split('\n');
        // Dropping the last piece removes the empty piece after the final newline; with no log
        // file, the single empty piece is dropped and the list is empty.
        lines.removeLast();
        return lines;
    }
    static QByteArray Line(const char* function, const char* message)
    {
        // Lines end in CRLF, so splitting on '\n' leaves a '\r' at the end of each expected line.
        return QByteArray(kLineHead) + '[' + function + "]\t" + message + '\r';
    }

    testsupport::ScopedWorkingFolder working;
    QTemporaryDir first;
    QTemporaryDir second;
    RecordingNotifier notifier;
    Logger& logger = Logger::GetInstance();
};

TEST_F(ResourceManagerTest, ImagesComeBackExactlyAsStored)
{
    ASSERT_TRUE(WriteAll(ModuleIn(first), TestModule()));
    const ResourceManager& skin = ResourceManager::GetInstance();
    ASSERT_TRUE(skin.IsLoaded());

    // The bitmap comes back as RGB32 with every pixel exactly as stored.
    const QImage bitmap = skin.GetBitmap(108);
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    ASSERT_EQ(bitmap.size(), QSize(3, 2));
    const QRgb expected[2][3] = {{0xFFFF0000, 0xFFFFFFFF, 0xFF00FF00}, {0xFFFFFFFF, 0xFF0000FF, 0xFF123456}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(bitmap.pixel(x, y), expected[y][x]) << x << "," << y;
        }
    }

    const QImage icon = skin.GetIcon(245);
    EXPECT_EQ(icon.format(), QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (QPoint corner : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)}) {
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0);
    }
    EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
    // The icon keeps its alpha: transparent corners, an opaque centre, and pixels equal to the
    // source PNG.
    EXPECT_EQ(icon, QImage(TestSkinFile("icon/245.png")).convertToFormat(QImage::Format_ARGB32));

    // GetRes returns the stored bytes unchanged, identical to the source file.
    const QByteArray png = skin.GetRes(103, QStringLiteral("PNG"));
    EXPECT_FALSE(png.isEmpty());
    EXPECT_EQ(png, ReadAll(TestSkinFile("PNG/103.png")));
    // Successful requests write nothing to the log.
    EXPECT_FALSE(QFile::exists(kLogFile));
}

TEST_F(ResourceManagerTest, TheWorkingFolderIsSearchedBeforeTheProgramFolder)
{
    ASSERT_TRUE(WriteAll(ModuleIn(first), ProgramModule()));
    ASSERT_TRUE(WriteAll(ModuleIn(second), TestModule()));
    // The two modules differ in bitmap 108: the test set's is 3 x 2.
    EXPECT_NE(ResourceManager::GetInstance().GetBitmap(108).size(), QSize(3, 2));

    // After the manager is destroyed and the first module removed, a fresh instance falls back to
    // the second folder.
    ResourceManager::DestroyInstance();
    ASSERT_TRUE(QFile::remove(ModuleIn(first)));
    EXPECT_EQ(ResourceManager::GetInstance().GetBitmap(108).size(), QSize(3, 2));
}

TEST_F(ResourceManagerTest, WithoutAModuleEveryRequestFailsAndIsLogged)
{
    const ResourceManager& skin = ResourceManager::GetInstance();
    EXPECT_FALSE(skin.IsLoaded());
    EXPECT_TRUE(skin.GetBitmap(108).isNull());
    EXPECT_TRUE(skin.GetBitmap(108).isNull());
    EXPECT_TRUE(skin.GetIcon(245).isNull());
    EXPECT_TRUE(skin.GetRes(103, QStringLiteral("PNG")).isEmpty());

    // Each failed request logs its own line, so asking twice logs twice; the messages are matched
    // as the code writes them.
    EXPECT_EQ(LogLines(), (QList<QByteArray>{Line("init", "KestrovResource.rcc Load fail"),
                                             Line("GetBitmap", "Bitmap NULL"), Line("GetBitmap", "Bitmap NULL"),
                                             Line("GetIcon", "ICon NULL"), Line("GetRes", "Resource NULL")}));
}

TEST_F(ResourceManagerTest, AMissingIdFailsAloneAndIsAskedForAgain)
{
    ASSERT_TRUE(WriteAll(ModuleIn(first), TestModule()));
    const ResourceManager& skin = ResourceManager::GetInstance();
    EXPECT_TRUE(skin.GetBitmap(109).isNull());
    EXPECT_TRUE(skin.GetBitmap(109).isNull());
    // The type is case-sensitive, so "png" misses even though the entry exists under "PNG".
    EXPECT_TRUE(skin.GetRes(108, QStringLiteral("png")).isEmpty());  // the type is matched as asked
    EXPECT_FALSE(skin.GetBitmap(108).isNull());
    // No init line appears, because the module itself loaded.
    EXPECT_EQ(LogLines(), (QList<QByteArray>{Line("GetBitmap", "Bitmap NULL"), Line("GetBitmap", "Bitmap NULL"),
                                             Line("GetRes", "Resource NULL")}));
}

TEST_F(ResourceManagerTest, DamagedModulesCountAsMissing)
{
    const QByteArray good = TestModule();
    QByteArray badVersion = good;
    badVersion[7] = 9;
    QByteArray badTree = good;
    badTree[11] = char(0xF0);  // tree offset beyond the end
    // An empty file, a file that is not a module, four truncations, a bad version byte and an
    // out-of-range tree offset must each leave the manager unloaded.
    const QByteArray cases[] = {QByteArray(),
                                QByteArray("MZ\x90\x00 not a module", 18),
                                good.left(10),
                                good.left(30),
                                good.left(good.size() / 2),
                                good.left(good.size() - 1),
                                badVersion,
                                badTree};
    for (const QByteArray& bytes : cases) {
        ASSERT_TRUE(WriteAll(ModuleIn(first), bytes));
        EXPECT_FALSE(ResourceManager::GetInstance().IsLoaded()) << bytes.size();
        EXPECT_TRUE(ResourceManager::GetInstance().GetBitmap(108).isNull());
        // Destroying between cases makes each case a new load.
        ResourceManager::DestroyInstance();
    }

    // A damaged module in the working folder is passed over for a sound one.
    ASSERT_TRUE(WriteAll(ModuleIn(first), good.left(good.size() - 1)));
    ASSERT_TRUE(WriteAll(ModuleIn(second), good));
    EXPECT_FALSE(ResourceManager::GetInstance().GetBitmap(108).isNull());
    const QList<QByteArray> lines = LogLines();
    ASSERT_FALSE(lines.isEmpty());
    // The skipped module is logged under init with its full path, followed by ": " and a reason.
    EXPECT_TRUE(lines.last().startsWith(QByteArray(kLineHead) + "[init]\t" + ModuleIn(first).toUtf8() + ": "))
        << lines.last().constData();
}

TEST_F(ResourceManagerTest, AFolderInTheModulesPlaceCountsAsMissing)
{
    // A folder bearing the module's name is not loaded.
    ASSERT_TRUE(QDir(first.path()).mkdir(QStringLiteral("KestrovResource.rcc")));
    EXPECT_FALSE(ResourceManager::GetInstance().IsLoaded());
}

// Held for the program's life: at the file's own size, not the largest one
// it may have.
TEST_F(ResourceManagerTest, TheModuleIsHeldAtItsOwnSize)
{
    const QByteArray module = TestModule();
    ASSERT_TRUE(WriteAll(ModuleIn(first), module));
    ResourceFile file;
    ASSERT_TRUE(file.Load({first.path()}, QStringLiteral("KestrovResource.rcc"), QStringLiteral("/held")));
    // The held copy may be at most one byte over the file's size.
    EXPECT_LE(file.HeldBytes(), module.size() + 1);
    // The module was registered under the root given to Load.
    EXPECT_FALSE(QResource(QStringLiteral(":/held/bitmap/108")).uncompressedData().isEmpty());
}

TEST(ResourceFileCheck, EveryCutOfTheModuleIsRejected)
{
    const QByteArray good = TestModule();
    // Check returns an empty string for a sound module and a message otherwise.
    ASSERT_TRUE(ResourceFile::Check(good).isEmpty()) << ResourceFile::Check(good).toStdString();
    for (qsizetype size = 0; size < good.size(); ++size) {
        // Every strict prefix, from zero bytes up to one byte short, must yield a message.
        EXPECT_FALSE(ResourceFile::Check(good.left(size)).isEmpty()) << size;
    }
}

TEST(ResourceFileCheck, AnyFlippedByteThatPassesStillReadsSafely)
{
    // Whatever the check lets through must be safe for Qt to walk.
    const QByteArray good = TestModule();
    for (qsizetype at = 0; at < good.size(); ++at) {
        QByteArray bytes = good;
        // XOR with 0xA5 changes every bit pattern of the byte, one position at a time.
        bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
        if (!ResourceFile::Check(bytes).isEmpty()) {
            continue;
        }
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        if (!QResource::registerResource(data, QStringLiteral("/flipped"))) {
            continue;  // Qt's own checks refuse it
        }
        for (const char* entry : {":/flipped/bitmap/108", ":/flipped/icon/245", ":/flipped/PNG/103"}) {
            // The results are discarded; the test only needs reading and listing to finish without
            // crashing.
            QResource(QString::fromLatin1(entry)).uncompressedData();
        }
        QDir(QStringLiteral(":/flipped")).entryList();
        QDir(QStringLiteral(":/flipped/icon")).entryList();
        // Unregistering frees the root so the next variant can register under it.
        QResource::unregisterResource(data, QStringLiteral("/flipped"));
    }
}

TEST_F(ResourceManagerTest, BitmapsCanBeAskedForFromAnotherThread)
{
    ASSERT_TRUE(WriteAll(ModuleIn(first), TestModule()));
    const ResourceManager& skin = ResourceManager::GetInstance();
    QImage fromWorker;
    // The image requested on a worker thread must equal the one requested on the main thread.
    std::thread worker([&] { fromWorker = skin.GetBitmap(108); });
    worker.join();
    EXPECT_EQ(fromWorker, skin.GetBitmap(108));
    EXPECT_EQ(fromWorker.size(), QSize(3, 2));
}

TEST_F(ResourceManagerTest, AfterDestroyAFreshManagerLoadsAnotherModule)
{
    ASSERT_TRUE(WriteAll(ModuleIn(first), TestModule()));
    EXPECT_EQ(ResourceManager::GetInstance().GetBitmap(108).size(), QSize(3, 2));
    ResourceManager::DestroyInstance();
    // A second DestroyInstance is a no-op.
    ResourceManager::DestroyInstance();  // acts once
    // Destroying the manager also unregisters its module, so its entries no longer resolve.
    EXPECT_FALSE(QResource(QStringLiteral(":/kestrov/bitmap/108")).isValid());

    ASSERT_TRUE(WriteAll(ModuleIn(first), ProgramModule()));
    const ResourceManager& fresh = ResourceManager::GetInstance();
    // The fresh manager loads the replaced module rather than keeping the earlier one.
    EXPECT_NE(fresh.GetBitmap(108).size(), QSize(3, 2));
    EXPECT_EQ(fresh.GetIcon(245).size(), QSize(32, 32));  // the program's window icon
}

}  // namespace
