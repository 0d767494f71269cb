/*
 * Walks a folder tree and collects the paths of recording files. Every system call uses the native
 * byte names, and the Qt strings are used only for the results and the logs. Scan resets the
 * visited set, checks that the root is a directory and records it, then ScanDirectory reads each
 * directory with readdir. It descends only into names without a dot and collects names that end in
 * "avi". The visited set, keyed by device and inode, keeps a folder reached twice (through links
 * or mounts) from being walked again. A failure is logged and only skips the entry or directory
 * where it happened.
 */
#include "recordings/RecordingFolderScanner.h"

#include "core/Logger.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

void LogScan(const QString& message)
{
    Logger::GetInstance().Log(message, QStringLiteral("CFileLoader"), QStringLiteral("ScanFolder"), 3, 3);
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

std::string NativeJoin(const std::string& folder, const char* name)
{
    std::string path = folder;
    // A separator is added only when one is missing, so "/" and "x" give "/x".
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name;
}

// The entry's name as text; none when it is not valid UTF-8, since such a
// name could not be carried to the reader and back.
std::optional<QString> DecodeName(const char* name)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // hasError is checked only after the whole name is decoded, so an invalid byte anywhere
    // rejects the name.
    QString text = decoder(QByteArrayView(name));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

bool RecordingFolderScanner::IsRecordingName(const QString& name)
{
    // The match is case-sensitive and needs no dot: "x.AVI" is not a recording, while "clipavi"
    // is.
    return name.endsWith(QLatin1String("avi"), Qt::CaseSensitive);
}

QStringList RecordingFolderScanner::Scan(const QString& folder)
{
    QStringList found;
    visited.clear();
    const std::string native = QFile::encodeName(folder).toStdString();
    struct stat info {};
    // An empty path is reported as ENOENT, because no call has set errno for it.
    if (native.empty() || stat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        LogScan(folder + QStringLiteral(" cannot be listed: ") + ErrorText(native.empty() ? ENOENT : errno));
        return found;
    }
    // The root is recorded first, so a link inside the tree that points back to it is not entered.
    Enter(info.st_dev, info.st_ino);
    ScanDirectory(folder, native, found);
    return found;
}

bool RecordingFolderScanner::Enter(dev_t device, ino_t inode)
{
    return visited.insert({device, inode}).second;
}

void RecordingFolderScanner::ScanDirectory(const QString& folder, const std::string& nativeFolder, QStringList& found)
{
    std::unique_ptr<DIR, DirCloser> dir(opendir(nativeFolder.c_str()));
    if (!dir) {
        LogScan(folder + QStringLiteral(" cannot be listed: ") + ErrorText(errno));
        return;
    }
    for (;;) {
        // readdir returns null both at the end and on error, so only a reset errno tells the two
        // apart.
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                LogScan(folder + QStringLiteral(" listing stopped: ") + ErrorText(errno));
            return;
        }
        const char* rawName = entry->d_name;
        if (std::strcmp(rawName, ".") == 0 || std::strcmp(rawName, "..") == 0)
            continue;
        const std::optional<QString> name = DecodeName(rawName);
        if (!name) {
            LogScan(folder + QStringLiteral(" holds a name that is not UTF-8; skipped"));
            continue;
        }
        // A name with a dot can only be a file, so a folder such as "x.d" is never entered.
        const bool folderCandidate = !name->contains(QLatin1Char('.'));
        const bool fileCandidate = IsRecordingName(*name);
        if (!folderCandidate && !fileCandidate)
            continue;

        const std::string nativePath = NativeJoin(nativeFolder, rawName);
        bool isDirectory = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        struct stat info {};
        // A definite d_type is trusted. Links and unknown types need stat, which follows the link.
        // Directories are stat'ed as well, because their device and inode feed the visited set.
        const bool needsStat =
            entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN || (isDirectory && folderCandidate);
        if (needsStat) {
            if (stat(nativePath.c_str(), &info) != 0)
                continue;  // a dangling link, or gone since the listing
            isDirectory = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        if (isDirectory && folderCandidate) {
            // Enter returns false for a folder already walked, which ends the recursion at cycles.
            if (Enter(info.st_dev, info.st_ino))
                ScanDirectory(Paths::Join(folder, *name), nativePath, found);
        } else if (isFile && fileCandidate) {
            // Results are in readdir order, not sorted.
            found.append(Paths::Join(folder, *name));
        }
    }
}
