/*
 * Asks the user for a folder, either through a chooser installed for a scope or through Qt's
 * folder dialog. ScopedFolderChooser swaps in a chooser and puts the previous one back when
 * destroyed, so scopes nest.
 */
#include "platform/widgets/ChooseFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace platform {

namespace {

// Empty: the dialog answers.
FolderChooser& Installed()
{
    static FolderChooser chooser;
    return chooser;
}

std::optional<QString> AskWithDialog(QWidget* parent, const QString& caption, const QString& start)
{
    // The start folder is used only if it exists as a directory; otherwise the home folder is.
    const QString folder = !start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath();
    QFileDialog dialog(parent, caption, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    // A cancel, or no selection, yields nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Relative answers are made absolute.
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

}  // namespace

std::optional<QString> ChooseFolder(QWidget* parent, const QString& caption, const QString& start)
{
    if (const FolderChooser& chooser = Installed()) {
        // A non-empty chooser answers in place of the dialog, with the same arguments.
        return chooser(parent, caption, start);
    }
    return AskWithDialog(parent, caption, start);
}

ScopedFolderChooser::ScopedFolderChooser(FolderChooser chooser)
    : previous(std::exchange(Installed(), std::move(chooser)))
{
}

ScopedFolderChooser::~ScopedFolderChooser()
{
    Installed() = std::move(previous);
}

}  // namespace platform
