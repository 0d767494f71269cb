/*
 * Routes messages and questions for the user through one process-wide notifier: the installed one,
 * or else a stderr fallback that answers every question as Escape would. StderrNotifier prints
 * each box as a line and runs a posted message's callback at once. RecordingNotifier stores every
 * box under its mutex, answers questions from a script and holds posted callbacks until CloseAll.
 * Ask checks the buttons and fills an empty caption before handing the question to the subclass's
 * AskBox.
 */
#include "platform/UserNotifier.h"

#include "platform/Paths.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

// Not owned here; installing nullptr returns to the default. Release and acquire make a notifier's
// construction visible to any thread that loads the pointer.
std::atomic<UserNotifier*> installed{nullptr};

StderrNotifier& DefaultNotifier()
{
    // Never destroyed, so it still answers during and after static
    // destruction (once the QApplication is gone).
    static StderrNotifier* notifier = new StderrNotifier;
    return *notifier;
}

void PrintBox(const QString& text)
{
    // Encoded in the local 8-bit encoding and written with one fwrite, then flushed so the line
    // shows at once.
    const QByteArray line = "KestrovViewer: " + text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

void UserNotifier::Install(UserNotifier* notifier)
{
    installed.store(notifier, std::memory_order_release);
}

UserNotifier& UserNotifier::Current()
{
    UserNotifier* notifier = installed.load(std::memory_order_acquire);
    return notifier ? *notifier : DefaultNotifier();
}

UserNotifier::Button UserNotifier::Ask(const QString& text, const QString& caption, Buttons buttons,
                                       Button defaultButton)
{
    // Both checks run before any subclass sees the question, so AskBox may rely on them.
    if (!buttons) {
        throw std::logic_error("a question needs at least one button");
    }
    if (!buttons.testFlag(defaultButton)) {
        throw std::logic_error("the default button of a question must be one it offers");
    }
    // An empty caption becomes the program's base name.
    return AskBox(text, caption.isEmpty() ? Paths::ProgramBaseName() : caption, buttons, defaultButton);
}

UserNotifier::Button UserNotifier::EscapeAnswer(Buttons buttons)
{
    // Cancel if offered, else No if offered, else Ok. For example, {Ok, Cancel} gives Cancel and
    // {Yes, No} gives No.
    if (buttons.testFlag(Button::Cancel)) {
        return Button::Cancel;
    }
    return buttons.testFlag(Button::No) ? Button::No : Button::Ok;
}

QString UserNotifier::FileErrorText(const QString& path, int error)
{
    char buffer[256];
    // The GNU strerror_r: thread-safe, returns the text (not always buffer).
    const char* text = strerror_r(error, buffer, sizeof buffer);
    // The result is the path, a newline, then the system's text for error.
    return path + QLatin1Char('\n') + QString::fromLocal8Bit(text);
}

void StderrNotifier::ShowMessage(const QString& text)
{
    PrintBox(text);
}

void StderrNotifier::ShowFileError(const QString& path, int error)
{
    PrintBox(FileErrorText(path, error));
}

void StderrNotifier::PostMessage(const QString& text, std::function<void()> onClosed)
{
    PrintBox(text);
    // Nothing stays open, so the close callback runs at once on the calling thread.
    if (onClosed) {
        onClosed();
    }
}

UserNotifier::Button StderrNotifier::AskBox(const QString& text, const QString& caption, Buttons buttons, Button)
{
    PrintBox(caption + QStringLiteral(": ") + text);
    // The default button is ignored; the answer is the Escape answer.
    return EscapeAnswer(buttons);
}

void RecordingNotifier::ShowMessage(const QString& text)
{
    std::lock_guard lock(mutex);
    boxes.push_back(Box{.kind = Kind::Message, .text = text});
}

void RecordingNotifier::ShowFileError(const QString& path, int error)
{
    std::lock_guard lock(mutex);
    // Keeps the raw path and error besides the formatted text, so both can be checked.
    boxes.push_back(Box{.kind = Kind::FileError, .text = FileErrorText(path, error), .path = path, .error = error});
}

void RecordingNotifier::PostMessage(const QString& text, std::function<void()> onClosed)
{
    std::lock_guard lock(mutex);
    boxes.push_back(Box{.kind = Kind::Posted, .text = text});
    // Held, even when empty, until CloseAll runs it.
    openCallbacks.push_back(std::move(onClosed));
}

void RecordingNotifier::ScriptAnswers(std::vector<Button> answers)
{
    std::lock_guard lock(mutex);
    // Replaces any earlier script.
    script.assign(answers.begin(), answers.end());
}

UserNotifier::Button RecordingNotifier::AskBox(const QString& text, const QString& caption, Buttons buttons,
                                               Button defaultButton)
{
    std::lock_guard lock(mutex);
    boxes.push_back(
        Box{.kind = Kind::Asked, .text = text, .caption = caption, .buttons = buttons, .defaultButton = defaultButton});
    // Each question uses up the next scripted answer in order; once the script runs out, the
    // Escape answer is given. An answer the question does not offer throws, after the box was
    // recorded and the answer used up.
    if (script.empty()) {
        return EscapeAnswer(buttons);
    }
    const Button answer = script.front();
    script.pop_front();
    if (!buttons.testFlag(answer)) {
        throw std::logic_error("the scripted answer is not a button of the question \"" + text.toStdString() + "\"");
    }
    return answer;
}

std::vector<RecordingNotifier::Box> RecordingNotifier::Boxes() const
{
    std::lock_guard lock(mutex);
    // Returned as a copy, so callers read it without holding the lock.
    return boxes;
}

std::size_t RecordingNotifier::Count() const
{
    std::lock_guard lock(mutex);
    return boxes.size();
}

void RecordingNotifier::Clear()
{
    std::lock_guard lock(mutex);
    // Only the boxes are dropped; the script and open callbacks stay.
    boxes.clear();
}

void RecordingNotifier::CloseAll()
{
    std::vector<std::function<void()>> closing;
    {
        std::lock_guard lock(mutex);
        // The list is emptied under the lock, so callbacks posted during this loop wait for the
        // next CloseAll.
        closing.swap(openCallbacks);
    }
    // Outside the lock: a callback may post again.
    for (auto& onClosed : closing) {
        if (onClosed) {
            onClosed();
        }
    }
}
