/*
 * Splits picked or dropped paths into folders and files by a directory test that defaults to
 * stat(), each list keeping the input order.
 */
#include "ui/mainwindow/PathSorting.h"

#include <QFile>

#include <sys/stat.h>

bool IsDirectory(const QString& path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

SortedPaths SortPickedPaths(const QStringList& paths, const DirectoryTest& isDirectory)
{
    SortedPaths sorted;
    for (const QString& path : paths)
        (isDirectory(path) ? sorted.folders : sorted.files).append(path);
    return sorted;
}

SortedPaths SortDroppedPaths(const QStringList& paths, const DirectoryTest& isDirectory)
{
    SortedPaths sorted;
    for (const QString& path : paths) {
        // lastIndexOf gives -1 without a '.' and 0 for ".hidden", so both count as folders;
        // "clip.mp4" is a file.
        const bool folder = isDirectory(path) || path.lastIndexOf(QLatin1Char('.')) <= 0;
        (folder ? sorted.folders : sorted.files).append(path);
    }
    return sorted;
}
