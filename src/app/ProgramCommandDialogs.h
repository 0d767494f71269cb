#pragma once
// The dialogs the main window's commands run, as the program runs them: the
// cut dialog, the report's printer and the settings session.

#include "ui/mainwindow/CommandSeams.h"

#include <functional>
#include <memory>

class ApplicationHub;
class CardFormatter;
class Drives;

// CSaveVideoDialog, CPrintControl and SettingsSession.
class ProgramCommandDialogs : public CommandDialogs {
public:
    using FormatterMaker = std::function<std::shared_ptr<CardFormatter>()>;

    // drives and makeFormatter are the settings dialog's; an empty maker
    // gives the program's formatter over drives.
    ProgramCommandDialogs(ApplicationHub& hub, std::shared_ptr<const Drives> drives, FormatterMaker makeFormatter);

    std::optional<CutChoice> RunCutDialog(QWidget* owner, std::shared_ptr<const RecordingEntry> entry) override;
    bool PrintReport(QWidget* owner, const PrintReportData& record) override;
    OptionRecord RunSettingsSession(QWidget* owner, const OptionRecord& options,
                                    std::function<void()> stopPlayback) override;

private:
    ApplicationHub& hub;
    std::shared_ptr<const Drives> drives;
    FormatterMaker makeFormatter;
};
