/*
 * File helpers for tests. Writes and reads whole files, throwing on failure, and checks existence
 * without following symbolic links. Lists a folder sorted by name with hidden entries included,
 * and lowers the process's file-size limit for a scope with SIGXFSZ ignored.
 */
#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <sys/stat.h>

namespace testsupport {

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first; if that fails, the open below fails and throws.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write fixture " + path.toStdString());
    }
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

bool Exists(const QString& path)
{
    struct stat info {};
    // lstat rather than a path lookup that follows links, so a dangling symbolic link still counts
    // as present.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QStringList EntryNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t limit)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process; the old action and limit are saved for the destructor.
    if (sigaction(SIGXFSZ, &ignore, &previousAction) != 0 || getrlimit(RLIMIT_FSIZE, &previous) != 0) {
        throw std::runtime_error("cannot prepare the file-size limit");
    }
    struct rlimit lowered = previous;
    lowered.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
        throw std::runtime_error("cannot lower the file-size limit");
    }
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    // The limit is restored before the signal action, so the lowered limit is never in force while
    // SIGXFSZ can end the process again.
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &previousAction, nullptr);
}

}  // namespace testsupport
