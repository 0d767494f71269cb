/*
 * Small dialog that lists drives and, on OK, records the selected drive's root in
 * options.drivePath. The list is filled on first show. ChooseDrive runs the dialog through an
 * injected runner and returns the recorded path, or nullopt when the dialog is not accepted.
 */
#include "settings/dialogs/DriverSelectDlg.h"

#include "platform/widgets/DialogKeys.h"
#include "platform/widgets/FitTexts.h"
#include "settings/dialogs/DriveCombo.h"

#include <QComboBox>
#include <QPushButton>

DriverSelectDlg::DriverSelectDlg(std::shared_ptr<const Drives> drives, QWidget* parent)
    : QDialog(parent), drives(std::move(drives))
{
    controls = DialogBuilder::Build(DialogTemplate::Get(273), this);
    platform::FitTexts(*this);
    platform::InstallDialogKeys(*this, DialogTemplate::Get(273), controls);
    connect(controls.Get<QPushButton>(static_cast<int>(DriveSelectId::Ok)), &QPushButton::clicked, this,
            &DriverSelectDlg::OnOK);
}

void DriverSelectDlg::showEvent(QShowEvent* event)
{
    // Filling is deferred to the first show and done only once.
    if (!initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

bool DriverSelectDlg::OnInitDialog()
{
    if (initialised)
        return true;
    initialised = true;
    FillDriveList();
    return true;
}

void DriverSelectDlg::FillDriveList()
{
    FillDriveCombo(*controls.Get<QComboBox>(static_cast<int>(DriveSelectId::DriveList)), *drives);
}

QString DriverSelectDlg::GetSelectedDrive() const
{
    const std::optional<DriveInfo> drive =
        SelectedDrive(*controls.Get<QComboBox>(static_cast<int>(DriveSelectId::DriveList)));
    // With no drive selected this is an empty string.
    return drive ? drive->root : QString();
}

void DriverSelectDlg::OnOK()
{
    options.drivePath = GetSelectedDrive();
    accept();
}

std::optional<QString> ChooseDrive(std::shared_ptr<const Drives> drives, QWidget* parent, const DialogRunner& run)
{
    DriverSelectDlg dialog(std::move(drives), parent);
    // The runner decides how the dialog is shown, so tests can supply their own result.
    if (run(dialog) != QDialog::Accepted)
        return std::nullopt;
    // This can be empty when OK was pressed with no drive selected.
    return dialog.GetOptionRecord().drivePath;
}
