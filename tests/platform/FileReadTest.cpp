/*
 * Tests that ReadWholeFile reads a whole file up to a byte cap and reports failures as errno
 * values in Result.error. The cases are a real FIFO, files just inside and just past the cap, a
 * missing path and a directory. Kind::Regular refuses anything but a regular file and returns no
 * bytes for an oversize one. Kind::Any reads what it can and keeps bytes up to the cap.
 */
#include "platform/FileRead.h"

#include "support/FileFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

using namespace testsupport;

namespace {

// Each test gets its own temporary directory, and Path joins a bare name onto it.
class FileReadTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
};

// No writer on the other end: an ordinary open would block forever.
TEST_F(FileReadTest, AFifoNeitherHangsNorCountsAsARegularFile)
{
    // The FIFO has no writer, so the test passes only if ReadWholeFile returns instead of
    // blocking: Regular rejects it with EINVAL, and Any gets an empty read with no error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);

    const FileRead::Result regular = FileRead::ReadWholeFile(Path("fifo"), 100, FileRead::Kind::Regular);
    EXPECT_EQ(regular.error, EINVAL);
    EXPECT_TRUE(regular.bytes.isEmpty());

    const FileRead::Result any = FileRead::ReadWholeFile(Path("fifo"), 100, FileRead::Kind::Any);
    EXPECT_EQ(any.error, 0);
    EXPECT_TRUE(any.bytes.isEmpty());
}

struct CapCase {
    qsizetype fileSize;
    FileRead::Kind kind;
    int error;
    qsizetype bytesRead;
};

// Each parameter gives the file size, the Kind, the expected error and how many leading bytes of
// the file the result must equal.
class FileReadCap : public FileReadTest, public ::testing::WithParamInterface<CapCase> {};

// The cap is 100000 bytes, more than one read's worth; a sizeless read keeps
// exactly the first ones when the file goes on past it.
TEST_P(FileReadCap, SizeAgainstTheCap)
{
    // Filled with a repeating a to z pattern so that content.left(n) checks which bytes were kept,
    // not only how many.
    QByteArray content(GetParam().fileSize, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>('a' + i % 26);
    }
    WriteFileBytes(Path("f"), content);

    const FileRead::Result read = FileRead::ReadWholeFile(Path("f"), 100000, GetParam().kind);
    EXPECT_EQ(read.error, GetParam().error);
    EXPECT_EQ(read.bytes, content.left(GetParam().bytesRead));
}

// With a cap of 100000, a 100000-byte file fits under either Kind. A 100001-byte file fails with
// EFBIG under Regular and keeps nothing, but under Any it keeps the first 100000 bytes. A
// 200000-byte file under Any does the same.
INSTANTIATE_TEST_SUITE_P(Cases, FileReadCap,
                         ::testing::Values(CapCase{100000, FileRead::Kind::Regular, 0, 100000},
                                           CapCase{100001, FileRead::Kind::Regular, EFBIG, 0},
                                           CapCase{100000, FileRead::Kind::Any, 0, 100000},
                                           CapCase{100001, FileRead::Kind::Any, EFBIG, 100000},
                                           CapCase{200000, FileRead::Kind::Any, EFBIG, 100000}));

TEST_F(FileReadTest, OpenErrorsAreTheErrno)
{
    // A missing path is expected to surface ENOENT unchanged; for a directory, Regular refuses
    // before reading, while Any opens it and fails later.
    EXPECT_EQ(FileRead::ReadWholeFile(Path("none"), 100, FileRead::Kind::Any).error, ENOENT);
    EXPECT_EQ(FileRead::ReadWholeFile(dir.path(), 100, FileRead::Kind::Regular).error, EISDIR);
    EXPECT_EQ(FileRead::ReadWholeFile(dir.path(), 100, FileRead::Kind::Any).error, EISDIR);  // from read
}

}  // namespace
