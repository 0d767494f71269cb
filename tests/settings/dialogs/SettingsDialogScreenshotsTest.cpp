/*
 * Renders the settings dialog and the drive selection dialog over fixture drives. Each test checks
 * the grabbed pixel size, the drive list and that no text is unreadable, then saves the grab as a
 * named screenshot.
 */
#include "SettingsDialogFixture.h"

#include "settings/dialogs/DriverSelectDlg.h"
#include "support/gui/Screenshot.h"
#include "support/gui/TextChecks.h"

#include <QApplication>

using namespace settingstest;

namespace {

class SettingsDialogScreenshots : public SettingsDialogTest {};

TEST_F(SettingsDialogScreenshots, SettingsDialogOnACardWithTheDefaults)
{
    fixture.AddDrive(Card(0, "CARD"), "/media/u/CARD");
    // Opened without init, so the save folder can be set before OnInitDialog fills the controls.
    OpenDialog("/media/u/CARD/", false);
    dialog->options.saveDirectory = "/home/u/Documents";  // the same picture on every machine
    dialog->OnInitDialog();
    dialog->show();
    QApplication::processEvents();
    const QImage shown = testsupport::Grab(*dialog);
    EXPECT_EQ(shown.size(), QSize(668, 655));
    EXPECT_EQ(List(1015)->currentText(), "CARD(/media/u/CARD/)");
    EXPECT_EQ(testsupport::UnreadableTexts(*dialog), std::vector<std::string>{});
    EXPECT_TRUE(testsupport::SaveScreenshot(shown, "settings-dialog"));
}

TEST_F(SettingsDialogScreenshots, DriveSelectionWithThreeDrives)
{
    // A non-removable ext4 root plus two removable cards; the list count of 3 includes the root.
    fixture.AddDrive({.name = "sda1", .disk = "sda", .major = 8, .minor = 1}, "/", "ext4");
    fixture.AddDrive({.name = "sdb1", .disk = "sdb", .major = 8, .minor = 17, .label = "CARD", .removable = true},
                     "/media/u/CARD");
    fixture.AddDrive({.name = "sdc1", .disk = "sdc", .major = 8, .minor = 33, .label = "CAR(1)", .removable = true},
                     "/media/u/CAR(1)");
    DriverSelectDlg selection(drives);
    selection.show();
    QApplication::processEvents();
    const QImage shown = testsupport::Grab(selection);
    EXPECT_EQ(shown.size(), QSize(378, 115));
    EXPECT_EQ(selection.Controls().Get<QComboBox>(1015)->count(), 3);
    EXPECT_EQ(testsupport::UnreadableTexts(selection), std::vector<std::string>{});
    EXPECT_TRUE(testsupport::SaveScreenshot(shown, "drive-select-dialog"));
}

}  // namespace
