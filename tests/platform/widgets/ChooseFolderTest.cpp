/*
 * Checks platform::ChooseFolder in both of its modes. One is the Qt file dialog, driven by a hook
 * that acts on the next modal QFileDialog. The other is a ScopedFolderChooser that answers in the
 * dialog's place while it is alive.
 */
#include "platform/widgets/ChooseFolder.h"
#include "support/gui/NextModal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Shown {
    QString title;
    QString directory;
    bool native = true;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool dirsOnly = false;
    QWidget* parent = nullptr;
};

// Snapshots the settings ChooseFolder gave the dialog, so they can be checked after it closes.
Shown Look(QFileDialog* dialog)
{
    return {dialog->windowTitle(),
            dialog->directory().absolutePath(),
            !dialog->testOption(QFileDialog::DontUseNativeDialog),
            dialog->fileMode(),
            dialog->testOption(QFileDialog::ShowDirsOnly),
            dialog->parentWidget()};
}

TEST(ChooseFolder, TheDialogAnswersTheTypedFolderOrNone)
{
    QTemporaryDir dir;
    const QString chosen = dir.path() + QString::fromUtf8("/Снимки");
    ASSERT_TRUE(QDir().mkpath(chosen));
    QWidget owner;
    const QString caption = QString::fromUtf8("Выберите папку.");

    Shown shown;
    // Confirming with Return accepts the typed path, which ChooseFolder must return unchanged.
    testsupport::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
        shown = Look(dialog);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(chosen);  // typed: QTest types ASCII only
        QTest::keyClick(name, Qt::Key_Return);
    });
    // The dialog must be Qt's own, in directory mode showing folders only. It must also be titled
    // with the caption, parented to owner, and opened at the start folder.
    EXPECT_EQ(platform::ChooseFolder(&owner, caption, dir.path()), chosen);
    EXPECT_EQ(shown.title, caption);
    EXPECT_EQ(shown.directory, dir.path());
    EXPECT_FALSE(shown.native);
    EXPECT_EQ(shown.mode, QFileDialog::Directory);
    EXPECT_TRUE(shown.dirsOnly);
    EXPECT_EQ(shown.parent, &owner);

    testsupport::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
        shown = Look(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape cancels, giving no folder.
    EXPECT_EQ(platform::ChooseFolder(&owner, caption, dir.path() + "/missing"), std::nullopt);
    EXPECT_EQ(shown.directory, QDir::homePath()) << "a start that is not a folder opens at home";
}

TEST(ChooseFolder, AScopedChooserAnswersInsteadOfTheDialog)
{
    QWidget owner;
    int calls = 0;
    bool dialogShown = false;
    // The hook is armed first, so if the chooser failed to intercept, a dialog would appear and be
    // rejected.
    testsupport::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
        dialogShown = true;
        dialog->reject();
    });
    {
        platform::ScopedFolderChooser chooser([&](QWidget* parent, const QString& caption, const QString& start) {
            ++calls;
            EXPECT_EQ(parent, &owner);
            EXPECT_EQ(caption, QStringLiteral("caption"));
            EXPECT_EQ(start, QStringLiteral("/start"));
            return std::optional<QString>("/chosen");
        });
        EXPECT_EQ(platform::ChooseFolder(&owner, "caption", "/start"), QStringLiteral("/chosen"));
    }
    EXPECT_EQ(calls, 1);
    // Processing events gives the armed hook its chance to act, and it must still have seen no
    // dialog.
    QApplication::processEvents();
    EXPECT_FALSE(dialogShown);
    // Gone with its scope: the dialog answers again (and the poll ends).
    EXPECT_EQ(platform::ChooseFolder(&owner, "caption", ""), std::nullopt);
    EXPECT_TRUE(dialogShown);
}

}  // namespace
