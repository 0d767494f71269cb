/*
 * Filters key presses on the application object so they are seen before any widget. Each press is
 * placed by Where, which walks from the receiver up to its window looking for a marked pane root,
 * then compares that window with the main window. Only presses placed in a pane or in the main
 * window are looked up in the accelerator table, and execute runs the command found.
 */
#include "ui/mainwindow/KeyRouter.h"

#include "platform/widgets/KeyChord.h"
#include "ui/UiAssert.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

KeyRouter::KeyRouter(QWidget& mainWindow, const AcceleratorTable& table, Execute execute)
    : mainWindow(&mainWindow), table(table), execute(std::move(execute))
{
    ui::AssertUiThread();
    // An application-wide filter also sees presses sent to non-widget objects, which eventFilter
    // lets pass.
    QCoreApplication::instance()->installEventFilter(this);
}

KeyRouter::~KeyRouter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void KeyRouter::MarkPane(QWidget* root)
{
    if (root)
        paneRoots.emplace_back(root);
}

KeyRouter::Place KeyRouter::Where(QWidget* receiver) const
{
    const auto marked = [this](const QWidget* widget) {
        return std::any_of(paneRoots.begin(), paneRoots.end(),
                           [widget](const QPointer<QWidget>& root) { return root.data() == widget; });
    };
    // Up to the receiver's window: a dialog or box a pane opened is a
    // window of its own and ends the walk.
    for (QWidget* widget = receiver; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (marked(widget))
            return Place::Pane;
    }
    // Once the main window is destroyed its QPointer reads null, so no receiver matches and
    // presses are left alone.
    return receiver->window() == mainWindow.data() ? Place::MainWindow : Place::Elsewhere;
}

bool KeyRouter::SwallowedAtWindowLevel(const QKeyEvent& press)
{
    switch (press.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F10:
    case Qt::Key_Alt: return true;
    // Any press with Alt held is swallowed here, even when its key is not listed above.
    default: return press.modifiers().testFlag(Qt::AltModifier);
    }
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const Place place = Where(static_cast<QWidget*>(watched));
    if (place == Place::Elsewhere)
        return false;
    const auto& press = static_cast<const QKeyEvent&>(*event);
    if (const std::optional<int> command = table.Translate(KeyChordFromEvent(press))) {
        // The command may open a modal dialog or close the window; the press
        // is ours either way.
        execute(*command, press.modifiers());
        return true;
    }
    return place == Place::Pane || SwallowedAtWindowLevel(press);
}
