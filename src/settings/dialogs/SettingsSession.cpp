/*
 * Runs the settings dialog over a setup model. The session owns every model it creates, including
 * those the dialog's factory asks for, and hands the current model and the options to the dialog.
 * On acceptance it takes both back, saves the model and reports a failed save with its reason.
 */
#include "settings/dialogs/SettingsSession.h"

#include "core/Common.h"
#include "settings/SettingsDialogRules.h"

SettingsSession::SettingsSession(SettingsServices services, QWidget* parent) : services(std::move(services))
{
    setupData = NewModel();
    // No card yet: the working folder is never read or written as one.
    setupData->SetBasePath(QString());
    dialog = std::make_unique<CVelmarkOptionDlg>(
        this->services, [this] { return NewModel(); }, parent);
}

SettingsSession::~SettingsSession() = default;

CVelmarkSetupData* SettingsSession::NewModel()
{
    auto model = std::make_unique<CVelmarkSetupData>();
    if (services.clock)
        model->SetClock(services.clock);
    // Models stay owned here for the session's life, so pointers handed to the dialog stay valid.
    models.push_back(std::move(model));
    return models.back().get();
}

void SettingsSession::SetDialogRunner(DialogRunner newRunner)
{
    runner = std::move(newRunner);
}

void SettingsSession::Run()
{
    setupData->Load();
    dialog->setupData = setupData;
    dialog->options = options;
    // Run calls the runner directly, so SetDialogRunner must come first; any result but Accepted
    // leaves the options and model as they were.
    if (runner(*dialog) != QDialog::Accepted)
        return;
    options = dialog->options;
    // The dialog may end on a model its factory made, so the session adopts that one before
    // saving.
    setupData = static_cast<CVelmarkSetupData*>(dialog->setupData);
    if (!setupData->Save()) {
        services.notifier.ShowMessage(WithReason(Common::GetResourceString(SettingsText::kSettingsNotSaved),
                                                 WriteFailureText(setupData->LastWriteError())));
    }
}
