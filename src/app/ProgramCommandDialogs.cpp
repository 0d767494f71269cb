/*
 * Implements the command dialogs the main window calls. Each method asserts the UI thread, builds
 * its dialog over the shared hub, fills in the input and runs it, then hands back what the user
 * chose. The drives and formatter maker given at construction are used only by the settings
 * session.
 */
#include "app/ProgramCommandDialogs.h"

#include "platform/dbus/MakeCardFormatter.h"
#include "settings/dialogs/SettingsServices.h"
#include "settings/dialogs/SettingsSession.h"
#include "ui/UiAssert.h"
#include "ui/dialogs/CPrintControl.h"
#include "ui/dialogs/CSaveVideoDialog.h"

ProgramCommandDialogs::ProgramCommandDialogs(ApplicationHub& hub, std::shared_ptr<const Drives> drives,
                                             FormatterMaker makeFormatter)
    : hub(hub), drives(std::move(drives)), makeFormatter(std::move(makeFormatter))
{
    // An empty maker is replaced by one over the same drives. The lambda holds its own copy of the
    // shared pointer, so the drives stay alive as long as any copy of the maker does.
    if (!this->makeFormatter) {
        this->makeFormatter = [drives = this->drives]() -> std::shared_ptr<CardFormatter> {
            return MakeCardFormatter(drives);
        };
    }
}

std::optional<CutChoice> ProgramCommandDialogs::RunCutDialog(QWidget* owner,
                                                             std::shared_ptr<const RecordingEntry> entry)
{
    ui::AssertUiThread();
    CSaveVideoDialog dialog(owner, hub);
    dialog.recording = std::move(entry);
    // A cancelled or closed dialog yields no choice, so the caller makes no cut.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The name, folder and times are read only after the dialog was accepted.
    return CutChoice{dialog.GetOutputFileName(), dialog.GetOutputFolder(), dialog.GetStartTime(), dialog.GetEndTime()};
}

bool ProgramCommandDialogs::PrintReport(QWidget* owner, const PrintReportData& record)
{
    ui::AssertUiThread();
    CPrintControl printer(hub);
    printer.report = record;
    return printer.Print(owner);
}

OptionRecord ProgramCommandDialogs::RunSettingsSession(QWidget* owner, const OptionRecord& options,
                                                       std::function<void()> stopPlayback)
{
    ui::AssertUiThread();
    // The program's default services are taken first, and then only the drives, formatter maker
    // and playback stopper are replaced.
    SettingsServices services = SettingsServices::ForProgram();
    services.drives = drives;
    services.makeFormatter = makeFormatter;
    services.stopPlayback = std::move(stopPlayback);
    SettingsSession session(std::move(services), owner);
    session.options = options;
    session.Run();
    // The record is read back after Run returns; the session started from a copy of the given
    // options.
    return session.GetOptionRecord();
}
