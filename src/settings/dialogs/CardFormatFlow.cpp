/*
 * Runs a card format as a chain of asynchronous steps: confirm, set the label, confirm again,
 * format, report, then hand the device number back through the finished hook. Start leads to
 * OnLabelled, then OnFormatted, then Finish. The formatter's callbacks are wrapped by Guarded. The
 * running flag and the setBusy hook bracket only the asynchronous part. The selected card is kept
 * in card for the later steps.
 */
#include "settings/dialogs/CardFormatFlow.h"

#include "core/Common.h"
#include "core/Logger.h"
#include "platform/FormatGuard.h"
#include "platform/UiThread.h"
#include "settings/SettingsDialogRules.h"

namespace {

using Button = UserNotifier::Button;

}  // namespace

CardFormatFlow::CardFormatFlow(QObject* owner, const SettingsServices& services, Hooks hooks)
    : owner(owner), services(services), hooks(std::move(hooks))
{
}

void CardFormatFlow::Start()
{
    // A second Start while a format runs is ignored.
    if (running)
        return;
    if (services.notifier.Ask(Common::GetResourceString(SettingsText::kAskFormat), QString(),
                              Button::Ok | Button::Cancel, Button::Ok)
        != Button::Ok)
        return;
    card = hooks.selection();
    if (!card)
        return;
    // The dialog's own check first: a refusal never stops the player.
    if (const std::optional<FormatRefusal> refusal = FormatGuard::Check(card->drive, *services.drives)) {
        // A refusal is reported through OnFormatted and Finish without ever going busy. Finish
        // clears busy only when running is set.
        OnFormatted(CardFormatter::Failure(refusal->problem, refusal->reason));
        return;
    }
    running = true;
    hooks.setBusy(true);
    // Playback is stopped only after every check has passed.
    if (services.stopPlayback)
        services.stopPlayback();
    if (CardFormatter* cardFormatter = Formatter())
        cardFormatter->SetLabel(card->drive, kCardLabel, Guarded(&CardFormatFlow::OnLabelled));
    else
        OnFormatted(CardFormatter::Failure(FormatProblem::Unavailable, QStringLiteral("no card formatter")));
}

void CardFormatFlow::OnLabelled(const FormatOutcome& outcome)
{
    // A label that could not be set does not stop the format.
    if (!outcome.ok)
        Log(QStringLiteral("label not set: ") + outcome.reason);
    if (services.notifier.Ask(FormatConfirmationText(card->drive, card->entryText), QString(),
                              Button::Ok | Button::Cancel, Button::Cancel)
        != Button::Ok) {
        Finish();
        return;
    }
    // Formatter() returns the instance Start created, so it is not null here.
    Formatter()->Format(card->drive, kCardLabel, Guarded(&CardFormatFlow::OnFormatted));
}

void CardFormatFlow::OnFormatted(const FormatOutcome& outcome)
{
    const QString worded = FormatOutcomeText(outcome);
    if (!outcome.ok) {
        Log(QStringLiteral("not formatted: ") + outcome.reason);
        services.notifier.ShowMessage(WithReason(Common::GetResourceString(SettingsText::kFormatFailed), worded));
    } else if (!worded.isEmpty()) {
        Log(outcome.note);
        services.notifier.ShowMessage(worded);
    }
    Finish();
}

// This runs at the end of every path after a card was chosen, refusals and a second "Cancel"
// included. It relies on card being set.
void CardFormatFlow::Finish()
{
    if (running) {
        running = false;
        hooks.setBusy(false);
    }
    hooks.finished(card->drive.deviceNumber);
}

CardFormatter* CardFormatFlow::Formatter()
{
    // The formatter is created on first use and reused after that. If there is no factory, the
    // result is null.
    if (!formatter && services.makeFormatter)
        formatter = services.makeFormatter();
    return formatter.get();
}

FormatDone CardFormatFlow::Guarded(void (CardFormatFlow::*next)(const FormatOutcome&))
{
    // owner is copied into the callback, and next runs only while that copy is non-null. The
    // assert requires formatter results to arrive on the UI thread.
    return [guard = owner, this, next](const FormatOutcome& outcome) {
        Q_ASSERT(UiThread::IsUiThread());
        if (guard)
            (this->*next)(outcome);
    };
}

void CardFormatFlow::Log(const QString& text) const
{
    Logger::GetInstance().Log(text, QStringLiteral("CVelmarkOptionDlg"), QStringLiteral("OnBnClickedFormat"), 3, 3);
}
