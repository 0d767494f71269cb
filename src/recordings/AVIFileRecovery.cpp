/*
 * Repairs a recorder AVI whose RIFF size field is refused, working through RepairFileOps and
 * RepairFile handles. RecoverFile runs the steps in order. CheckRepairable vets and locks the
 * file, and CopyToBrokenFolder writes a backup while feeding a MoviScanner. UnchangedSinceGuard
 * confirms the file did not change during the copy, ScanMovi turns the scanned entries into a
 * RepairPlan, and WriteRepairedFile appends the plan's index and patches the header in place. A
 * refusal before writing removes the backup; once writing begins, the backup is kept and named in
 * lastBackupPath, and RestoreOriginal undoes a failed write.
 */
#include "recordings/AVIFileRecovery.h"

#include "core/Logger.h"
#include "platform/Paths.h"
#include "recordings/AVIFileParser.h"
#include "recordings/RecorderLayout.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace {

// The copy reads and writes up to 1 MiB per step.
constexpr size_t kCopyBufferBytes = 1 << 20;
// Names are tried from number 0 through this one, 100001 in all.
constexpr int kMaximumBackupNumber = 100000;

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The text after the last '/'.
QString FileNameOf(const QString& path)
{
    // With no '/' the index is -1, and the whole path is returned.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "x.avi", then "x(1).avi", "x(2).avi", ...
QString BackupName(const QString& fileName, int number)
{
    // Number 0 keeps the name unchanged, so the first backup shares the original's name.
    if (number == 0)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name with no dot gets the number at its end: "clip" with 2 gives "clip(2)".
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    return stem + QLatin1Char('(') + QString::number(number) + QLatin1Char(')') + extension;
}

}  // namespace

AVIFileRecovery::AVIFileRecovery(QString documentsFolder, std::shared_ptr<RepairFileOps> ops)
    : documentsFolder(std::move(documentsFolder)), ops(std::move(ops))
{
}

QString AVIFileRecovery::ErrorText(int error)
{
    // The text for an errno value, decoded with the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

void AVIFileRecovery::LogFailure(const char* function, const QString& path, const QString& reason) const
{
    // The function name is both the message's prefix and the logger's function field.
    Logger::GetInstance().Log(QString::fromLatin1(function) + QStringLiteral(": ") + path + QStringLiteral(": ")
                                  + reason,
                              QStringLiteral("AVIFileRecovery"), QString::fromLatin1(function), 3, 3);
}

bool AVIFileRecovery::RecoverFile(const QString& path, QString& repairedPath)
{
    // Cleared first, so it names a backup only when this call reached the write step.
    lastBackupPath.clear();
    Original original;
    original.path = path;
    if (!CheckRepairable(original))
        return false;

    MoviScanner scanner(uint64_t(original.info.st_size));
    std::string backupPath;
    // The copy also feeds the scanner, so building the plan needs no second read of the file.
    if (!CopyToBrokenFolder(original, scanner, backupPath))
        return false;

    // Until the original is written, a refusal takes the new backup back.
    auto dropBackup = [&] { ops->Remove(backupPath); };
    bool nowValid = false;
    // A file that changed during the copy is not touched; if it now holds an accepted size field,
    // it is reported as repaired at its own path.
    if (!UnchangedSinceGuard(original, nowValid)) {
        dropBackup();
        if (!nowValid)
            return false;
        repairedPath = path;
        return true;
    }
    const std::optional<RepairPlan> plan = ScanMovi(original, scanner);
    if (!plan) {
        dropBackup();
        return false;
    }
    // From here on the backup is kept whatever happens, so its path is recorded before writing.
    lastBackupPath = QFile::decodeName(QByteArray::fromStdString(backupPath));
    if (!WriteRepairedFile(original, *plan, backupPath))
        return false;
    repairedPath = path;
    return true;
}

bool AVIFileRecovery::OpenFile(Original& original)
{
    int error = 0;
    // This handle stays open through the whole repair and is the one the exclusive lock is taken
    // on.
    original.file = ops->OpenOriginal(original.native, error);
    if (!original.file) {
        Logger::GetInstance().Log(original.path + QStringLiteral(" Recovery File Not Found~"),
                                  QStringLiteral("AVIFileRecovery"), QStringLiteral("OpenFile"), 3, 3);
        return false;
    }
    return true;
}

bool AVIFileRecovery::CheckRepairable(Original& original)
{
    const QString& path = original.path;
    auto refuse = [&](const QString& reason) {
        LogFailure("CheckRepairable", path, reason);
        return false;
    };
    // Each refusal logs its reason and returns false.
    if (path.isEmpty() || !CFileParser::ToAnsiPath(path, original.native))
        return refuse(QStringLiteral("not a usable path"));
    if (AVIFileParser::HasSdexitMark(path))
        return refuse(QStringLiteral("the path holds SDEXIT"));
    struct stat linkInfo {};
    // lstat does not follow links, so a symbolic link is refused here.
    if (lstat(original.native.c_str(), &linkInfo) != 0 || !S_ISREG(linkInfo.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    std::string brokenFolder;
    // Files inside the broken folder are the backups and are never repaired.
    if (!CFileParser::ToAnsiPath(RecorderLayout::BrokenFolderPath(documentsFolder), brokenFolder)
        || RecorderLayout::IsInsideFolder(original.native, brokenFolder))
        return refuse(QStringLiteral("the file is a backup"));
    if (!OpenFile(original))
        return false;
    // Another holder of the lock is repairing or copying it right now.
    if (const int error = original.file->TryLockExclusive())
        return refuse(QStringLiteral("in use elsewhere: ") + ErrorText(error));
    if (const int error = original.file->Stat(original.info))
        return refuse(ErrorText(error));
    const uint64_t size = uint64_t(original.info.st_size);
    // Mode and size are checked again on the opened handle, so they describe the locked file even
    // if the path changed after lstat.
    if (!S_ISREG(original.info.st_mode))
        return refuse(QStringLiteral("not a regular file"));
    if (size < RecorderLayout::kMinimumFileSize || size > RecorderLayout::kMaximumFileSize)
        return refuse(QStringLiteral("size %1 outside 540 to 4 GiB - 1").arg(size));

    // The first kMinimumFileSize bytes are kept as the header to patch and, if writing fails, to
    // restore.
    original.header.resize(RecorderLayout::kMinimumFileSize);
    if (const int error = original.file->ReadAt(0, original.header.data(), original.header.size()))
        return refuse(QStringLiteral("header read: ") + ErrorText(error));
    if (!RecorderLayout::HasRecorderLayout(original.header))
        return refuse(QStringLiteral("not the recorder's layout"));
    // Repairable only when the size field is refused: a field of 0 in a 10 MB file passes, while a
    // field of the file size minus 8 is "not broken".
    if (!AVIFileParser::IsRefusedSize(ReadLe32(original.header.data() + 4), int64_t(size)))
        return refuse(QStringLiteral("not broken"));
    return true;
}

bool AVIFileRecovery::CopyToBrokenFolder(Original& original, MoviScanner& scanner, std::string& backupPath)
{
    const QString folder = RecorderLayout::BrokenFolderPath(documentsFolder);
    std::string nativeFolder;
    if (!CFileParser::ToAnsiPath(folder, nativeFolder)) {
        LogFailure("CopyToBrokenFolder", folder, QStringLiteral("not a usable path"));
        return false;
    }
    // The broken folder is made to exist before the temporary is created in it.
    if (const int error = ops->CreateFolders(nativeFolder)) {
        LogFailure("CopyToBrokenFolder", folder, ErrorText(error));
        return false;
    }
    int error = 0;
    std::string temporaryPath;
    // The copy goes to a temporary name in the same folder and gets a backup name only when
    // complete, so a partial copy never carries a backup's name.
    std::unique_ptr<RepairFile> copy = ops->CreateTemporary(nativeFolder, temporaryPath, error);
    if (!copy) {
        LogFailure("CopyToBrokenFolder", folder, ErrorText(error));
        return false;
    }
    auto fail = [&](const QString& reason) {
        LogFailure("CopyToBrokenFolder", original.path, reason);
        copy->Close();
        ops->Remove(temporaryPath);
        return false;
    };

    // One sequential pass: the backup is written and the movie data scanned
    // from the same buffers.
    original.file->AdviseSequential();
    const uint64_t size = uint64_t(original.info.st_size);
    std::vector<uint8_t> buffer(kCopyBufferBytes);
    for (uint64_t offset = 0; offset < size;) {
        // The last step may be shorter: a 2.5 MiB file copies 1, 1 and 0.5 MiB.
        const size_t wanted = size_t(std::min<uint64_t>(buffer.size(), size - offset));
        if (const int readError = original.file->ReadAt(offset, buffer.data(), wanted))
            return fail(QStringLiteral("read: ") + ErrorText(readError));
        if (const int writeError = copy->WriteAt(offset, buffer.data(), wanted))
            return fail(QStringLiteral("backup write: ") + ErrorText(writeError));
        scanner.Feed(offset, std::span(buffer.data(), wanted));
        // Refused before the rest is copied; fail removes the temporary.
        if (scanner.Exceeded())
            return fail(QStringLiteral("more than %1 chunks").arg(RecorderLayout::kMaximumIndexEntries));
        offset += wanted;
    }
    // The backup keeps the original's access and modification times.
    if (const int timeError = copy->SetTimes(original.info.st_atim, original.info.st_mtim))
        return fail(QStringLiteral("backup time: ") + ErrorText(timeError));
    if (const int syncError = copy->Sync())
        return fail(QStringLiteral("backup fsync: ") + ErrorText(syncError));
    if (const int closeError = copy->Close())
        return fail(QStringLiteral("backup close: ") + ErrorText(closeError));
    // Renaming without replacing takes the first free name; if none is placed, the temporary is
    // removed.
    if (!PlaceBackup(temporaryPath, FileNameOf(original.path), backupPath)) {
        ops->Remove(temporaryPath);
        return false;
    }
    // The folder is synced so the new name is durable; if that fails, the placed backup is removed
    // as well.
    if (const int syncError = ops->SyncFolder(nativeFolder)) {
        LogFailure("CopyToBrokenFolder", folder, QStringLiteral("folder fsync: ") + ErrorText(syncError));
        ops->Remove(backupPath);
        return false;
    }
    return true;
}

bool AVIFileRecovery::PlaceBackup(const std::string& temporaryPath, const QString& fileName, std::string& backupPath)
{
    const QString folder = RecorderLayout::BrokenFolderPath(documentsFolder);
    for (int number = 0; number <= kMaximumBackupNumber; ++number) {
        const QString candidate = Paths::Join(folder, BackupName(fileName, number));
        std::string nativeCandidate;
        if (!CFileParser::ToAnsiPath(candidate, nativeCandidate)) {
            LogFailure("CopyToBrokenFolder", candidate, QStringLiteral("not a usable path"));
            return false;
        }
        // EEXIST means the name is taken, so the next number is tried; any other error stops the
        // search.
        const int error = ops->RenameNoReplace(temporaryPath, nativeCandidate);
        if (error == 0) {
            backupPath = nativeCandidate;
            return true;
        }
        if (error != EEXIST) {
            LogFailure("CopyToBrokenFolder", candidate, QStringLiteral("rename: ") + ErrorText(error));
            return false;
        }
    }
    LogFailure("CopyToBrokenFolder", folder, QStringLiteral("no free backup name"));
    return false;
}

bool AVIFileRecovery::UnchangedSinceGuard(Original& original, bool& nowValid)
{
    // Stays false unless the file turns out both changed and valid.
    nowValid = false;
    struct stat now {};
    if (const int error = original.file->Stat(now)) {
        LogFailure("CheckRepairable", original.path, ErrorText(error));
        return false;
    }
    // The same size and modification time as at the check mean nothing wrote to the file
    // meanwhile.
    if (now.st_size == original.info.st_size && SameTime(now.st_mtim, original.info.st_mtim))
        return true;
    // Written while it was copied: another program is at work on it.
    std::vector<uint8_t> header(RecorderLayout::kMinimumFileSize);
    // A changed file counts as valid when it has the recorder layout and an accepted size field;
    // the caller then reports it repaired without writing.
    nowValid = original.file->ReadAt(0, header.data(), header.size()) == 0 && RecorderLayout::HasRecorderLayout(header)
               && !AVIFileParser::IsRefusedSize(ReadLe32(header.data() + 4), int64_t(now.st_size));
    LogFailure("CheckRepairable", original.path,
               nowValid ? QStringLiteral("repaired elsewhere meanwhile") : QStringLiteral("changed during the copy"));
    return false;
}

std::optional<RepairPlan> AVIFileRecovery::ScanMovi(const Original& original, const MoviScanner& scanner)
{
    PlanRefusal refusal{};
    // The plan comes from the entries the scanner collected during the copy, together with the
    // original size.
    std::optional<RepairPlan> plan = MakeRepairPlan(scanner.Entries(), uint64_t(original.info.st_size), &refusal);
    if (!plan)
        LogFailure("ScanMovi", original.path,
                   refusal == PlanRefusal::NoCompleteChunk ? QStringLiteral("no complete chunk")
                                                           : QStringLiteral("the repaired file would exceed 4 GiB"));
    return plan;
}

bool AVIFileRecovery::WriteRepairedFile(Original& original, const RepairPlan& plan, const std::string& backupPath)
{
    RepairFile& file = *original.file;
    // headerWritten tells RestoreOriginal to put the old header back; closed makes it reopen the
    // file first.
    auto fail = [&](const char* step, int error, bool headerWritten, bool closed = false) {
        LogFailure("WriteRepairedFile", original.path,
                   QString::fromLatin1(step) + QStringLiteral(": ") + ErrorText(error));
        RestoreOriginal(original, headerWritten, closed, backupPath);
        return false;
    };
    // The index goes behind the old end first: until the header names it,
    // the file reads as before.
    if (const int error = file.WriteAt(plan.oldLength, plan.tail.data(), plan.tail.size()))
        return fail("index append", error, false);
    // The index is synced before the header is written, so it is on disk before the header names
    // it.
    if (const int error = file.Sync())
        return fail("fsync", error, false);
    // The plan derives the new header from the saved original header.
    const std::vector<uint8_t> patched = plan.PatchedHeader(original.header);
    if (const int error = file.WriteAt(0, patched.data(), patched.size()))
        return fail("header write", error, true);
    // Times are set after the writes, so the repaired file keeps its original modification time.
    if (const int error = file.SetTimes(original.info.st_atim, original.info.st_mtim))
        return fail("time", error, true);
    if (const int error = file.Sync())
        return fail("final fsync", error, true);
    // After a failed close, the restore reopens the file instead of using this handle.
    if (const int error = file.Close())
        return fail("close", error, true, true);
    return true;
}

void AVIFileRecovery::RestoreOriginal(Original& original, bool headerWritten, bool closed,
                                      const std::string& backupPath)
{
    int error = 0;
    // The still-open handle is used unless close had failed.
    RepairFile* file = original.file.get();
    std::unique_ptr<RepairFile> reopened;
    if (closed) {
        // If reopening fails, file is null, no step runs, and the error from the open is logged.
        reopened = ops->OpenOriginal(original.native, error);
        file = reopened.get();
    }
    if (file && headerWritten)
        error = file->WriteAt(0, original.header.data(), RecorderLayout::kHeaderBytes);
    // Each step runs only if every step before it succeeded.
    if (file && !error)
        error = file->Truncate(uint64_t(original.info.st_size));
    if (file && !error)
        error = file->SetTimes(original.info.st_atim, original.info.st_mtim);
    if (file && !error)
        error = file->Sync();
    if (file && !error)
        error = file->Close();
    // A failed restore names the backup in the log, so the copy taken before writing can be found.
    if (error)
        LogFailure("WriteRepairedFile", original.path,
                   QStringLiteral("restore failed: ") + ErrorText(error) + QStringLiteral("; the backup is ")
                       + QFile::decodeName(QByteArray::fromStdString(backupPath)));
}
