/*
 * Implements the repair file interface with POSIX calls, all routed through one PosixFileOps. The
 * original is a PositionedFile opened read-write, with positioned reads and writes, sync,
 * truncate, timestamps and a lock that does not wait. The backup wraps an ExclusiveOutputFile that
 * accepts only consecutive writes and is committed by Close. The folder operations are a rename
 * that never replaces (falling back to a hard link), an fsync of a directory, and a mkdir that
 * also creates missing parents. Every result is 0 or an errno value.
 */
#include "recordings/RepairFileOps.h"

#include "platform/ExclusiveOutputFile.h"
#include "platform/FullIo.h"
#include "platform/PosixFileOps.h"
#include "recordings/PositionedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int Errno(int result)
{
    // Turns the "0 or -1 with errno set" convention into a single error code. It must be called
    // before anything else can change errno.
    return result == 0 ? 0 : errno;
}

// The reader's positioned file, opened read-write, with the writes, syncs
// and the lock a repair needs.
class PosixRepairFile : public PositionedFile, public RepairFile {
public:
    explicit PosixRepairFile(PosixFileOps& ops) : PositionedFile(ops) {}

    static std::unique_ptr<PosixRepairFile> Open(PosixFileOps& ops, const std::string& path, int& error)
    {
        auto file = std::make_unique<PosixRepairFile>(ops);
        // O_NONBLOCK: whatever stands at the path, opening it never waits.
        if (!file->OpenWithFlags(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK)) {
            // The error is taken before the file object is destroyed, since its destructor closes
            // it.
            error = file->LastError();
            return nullptr;
        }
        error = 0;
        return file;
    }
    ~PosixRepairFile() override { Close(); }

    int Stat(struct stat& info) override { return Errno(ops.Fstat(fd, &info)); }

    int ReadAt(uint64_t offset, uint8_t* buffer, size_t count) override
    {
        if (PositionedFile::ReadAt(int64_t(offset), buffer, count))
            return 0;
        // A read that fails without an I/O error, or with an error code of 0, ran past the end of
        // the file and is reported as ENODATA.
        return HadIoError() && LastError() != 0 ? LastError() : ENODATA;
    }

    int WriteAt(uint64_t offset, const uint8_t* buffer, size_t count) override
    {
        return FullIo::WriteAt(fd, buffer, count, int64_t(offset), ops);
    }

    int Sync() override { return Errno(ops.Fsync(fd)); }
    int Truncate(uint64_t length) override { return Errno(ops.Ftruncate(fd, off_t(length))); }

    int SetTimes(const timespec& accessed, const timespec& modified) override
    {
        const timespec times[2] = {accessed, modified};
        return Errno(ops.Futimens(fd, times));
    }

    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
    int TryLockExclusive() override { return Errno(ops.Flock(fd, LOCK_EX | LOCK_NB)); }
    // Only a hint: the result is not used.
    void AdviseSequential() override { posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

    int Close() override
    {
        if (fd < 0)
            return 0;
        // Linux releases the descriptor even when close reports an error, so
        // it is never retried.
        const int result = Errno(ops.Close(fd));
        // The descriptor is marked closed whatever the result, so the destructor and any later
        // Close return 0.
        fd = -1;
        return result;
    }
};

// A backup being written: only written, front to back, then kept by Close.
class BackupFile : public RepairFile {
public:
    explicit BackupFile(PosixFileOps& ops) : output(ops) {}
    ExclusiveOutputFile& Output() { return output; }

    // The backup is only written, so every read-side or reshaping operation returns ENOTSUP.
    int Stat(struct stat&) override { return ENOTSUP; }
    int ReadAt(uint64_t, uint8_t*, size_t) override { return ENOTSUP; }
    int WriteAt(uint64_t offset, const uint8_t* buffer, size_t count) override
    {
        // Writes must be consecutive. After 4096 bytes at offset 0, only offset 4096 is accepted,
        // and any gap or rewrite gives EINVAL.
        if (offset != written)
            return EINVAL;
        if (!output.WriteSparse(buffer, count))
            return output.Error();
        // The count advances only on success, so a failed write can be retried at the same offset.
        written += count;
        return 0;
    }
    int Sync() override { return output.Sync() ? 0 : output.Error(); }
    int Truncate(uint64_t) override { return ENOTSUP; }
    int SetTimes(const timespec& accessed, const timespec& modified) override
    {
        return output.SetTimes(accessed, modified) ? 0 : output.Error();
    }
    int TryLockExclusive() override { return ENOTSUP; }
    void AdviseSequential() override {}
    // Keeps the file: the repair gives it its name or removes it.
    int Close() override
    {
        if (closed)
            return 0;
        // The flag is set before Commit, so a failed commit is not repeated and a later Close
        // returns 0.
        closed = true;
        return output.Commit() ? 0 : output.Error();
    }

private:
    ExclusiveOutputFile output;
    uint64_t written = 0;
    bool closed = false;
};

}  // namespace

PosixRepairFileOps::PosixRepairFileOps(PosixFileOps& fileOps) : ops(fileOps) {}

PosixFileOps& PosixRepairFileOps::DefaultOps()
{
    return PosixFileOps::Real();
}

std::unique_ptr<RepairFile> PosixRepairFileOps::OpenOriginal(const std::string& path, int& error)
{
    return PosixRepairFile::Open(ops, path, error);
}

std::unique_ptr<RepairFile> PosixRepairFileOps::CreateTemporary(const std::string& folder, std::string& path,
                                                                int& error)
{
    auto file = std::make_unique<BackupFile>(ops);
    // The file gets a fresh name that starts with ".repair-" inside folder.
    if (!file->Output().CreateUnique(folder, ".repair-")) {
        error = file->Output().Error();
        return nullptr;
    }
    error = 0;
    // The output path is set only on success.
    path = file->Output().Path();
    return file;
}

int PosixRepairFileOps::RenameNoReplace(const std::string& from, const std::string& to)
{
    if (ops.RenameNoReplace(from.c_str(), to.c_str()) == 0)
        return 0;
    // These three codes mean the system lacks the no-replace rename. Any other error, such as
    // EEXIST, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // File systems without the flag: a hard link never replaces either.
    if (ops.Link(from.c_str(), to.c_str()) != 0)
        return errno;
    // Once the link exists, the file is in place under its new name, and removing the old name
    // completes the move.
    ops.Unlink(from.c_str());
    return 0;
}

int PosixRepairFileOps::Remove(const std::string& path)
{
    return Errno(ops.Unlink(path.c_str()));
}

int PosixRepairFileOps::SyncFolder(const std::string& folder)
{
    // O_DIRECTORY makes this fail when folder is not a directory. An fsync of the directory makes
    // its entry changes, such as renames and creates, durable.
    const int fd = ops.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int result = Errno(ops.Fsync(fd));
    // The result returned is the fsync's, not the close's.
    ops.Close(fd);
    return result;
}

int PosixRepairFileOps::CreateFolders(const std::string& folder)
{
    // The mode 0777 is further limited by the process umask.
    if (ops.Mkdir(folder.c_str(), 0777) == 0)
        return 0;
    int error = errno;
    if (error == ENOENT) {
        // A missing parent first, then this level again.
        const size_t slash = folder.find_last_of('/');
        // A path with no slash, or whose only slash is the leading one, has no parent left to
        // create, so ENOENT is returned. For "/a/b/c" with "/a" missing, the call recurses to
        // "/a/b", then to "/a", and creates the levels on the way back.
        if (slash == std::string::npos || slash == 0)
            return error;
        if (const int parentError = CreateFolders(folder.substr(0, slash)))
            return parentError;
        if (ops.Mkdir(folder.c_str(), 0777) == 0)
            return 0;
        error = errno;
    }
    if (error != EEXIST)
        return error;
    struct stat info {};
    // EEXIST counts as success only when a directory is there. stat follows links, so a link to a
    // directory also passes.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}
