/*
 * Walks a painted window's visible widgets and reports those whose text a user cannot read. A
 * reflowed text is a fault unless the widget is one of the eliding controls, and an elided text is
 * also a fault when the control has no tooltip. Combo boxes are checked item by item, with each
 * item selected and painted in turn. Each fault line names the control by the template id of its
 * nearest built ancestor and its object name.
 */
#include "support/gui/TextChecks.h"

#include "platform/widgets/DialogBuilder.h"
#include "platform/widgets/ElidingWidgets.h"
#include "platform/widgets/TextElision.h"
#include "support/gui/Screenshot.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVariant>
#include <QWidget>

namespace testsupport {

namespace {

// Only these types draw a text that does not fit cut with an ellipsis; any other widget's text is
// simply cut off.
bool DrawsItsTextCut(const QWidget& widget)
{
    return dynamic_cast<const platform::ElidingLabel*>(&widget)
           || dynamic_cast<const platform::ElidingPushButton*>(&widget)
           || dynamic_cast<const platform::ElidingCheckBox*>(&widget)
           || dynamic_cast<const platform::ElidingRadioButton*>(&widget)
           || dynamic_cast<const platform::ElidingGroupBox*>(&widget)
           || dynamic_cast<const platform::ElidingComboBox*>(&widget);
}

// "<template>/<control>" from the nearest built template and the name.
QString PlaceOf(const QWidget& widget)
{
    // The search starts at the parent, so the widget's own template id is never used; "?" stands
    // for no such ancestor and "-" for an unnamed widget.
    const QWidget* owner = widget.parentWidget();
    while (owner && !owner->property(DialogBuilder::kTemplateIdProperty).isValid())
        owner = owner->parentWidget();
    const QString name = widget.objectName().isEmpty() ? QStringLiteral("-") : widget.objectName();
    return (owner ? owner->property(DialogBuilder::kTemplateIdProperty).toString() : QStringLiteral("?")) + '/' + name;
}

// What is wrong with how widget shows text, if anything.
QString Fault(const QWidget& widget, const platform::ShownText& shown)
{
    if (!shown.reflowed)
        return {};
    // A non-eliding widget is a fault as soon as its text reflows, tooltip or not; a tooltip only
    // excuses elided text.
    if (!DrawsItsTextCut(widget))
        return QStringLiteral("cut off");
    if (shown.elided && widget.toolTip().isEmpty())
        return QStringLiteral("no tooltip");
    return {};
}

void CheckCombo(QComboBox& combo, std::vector<std::string>& faults)
{
    const int current = combo.currentIndex();
    {
        // Signals are blocked so that the item changes reach no connected slot, and the original
        // selection is restored inside the block; the final Grab paints the combo as it was.
        const QSignalBlocker quiet(&combo);
        for (int item = 0; item < combo.count(); ++item) {
            combo.setCurrentIndex(item);
            Grab(combo);
            const QString text = combo.itemText(item);
            const QString fault = Fault(combo, platform::ShownComboText(combo, text));
            if (!fault.isEmpty())
                faults.push_back((PlaceOf(combo) + ": " + text + " (" + fault + ")").toStdString());
        }
        combo.setCurrentIndex(current);
    }
    Grab(combo);
}

}  // namespace

std::vector<std::string> UnreadableTexts(QWidget& window)
{
    Grab(window);
    std::vector<std::string> faults;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Widgets hidden themselves, or under a hidden parent, are skipped even when the window
        // itself is not shown.
        if (!widget->isVisibleTo(&window))
            continue;
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            CheckCombo(*combo, faults);
            continue;
        }
        const std::optional<platform::ShownText> shown = platform::ShownTextOf(*widget);
        if (!shown)
            continue;
        // Group boxes have a title rather than a text property, so title is the fallback.
        const QString text = widget->property("text").isValid() ? widget->property("text").toString()
                                                                : widget->property("title").toString();
        const QString fault = Fault(*widget, *shown);
        if (!fault.isEmpty())
            faults.push_back((PlaceOf(*widget) + ": " + text + " (" + fault + ")").toStdString());
    }
    return faults;
}

std::set<int> TemplatesIn(QWidget& window)
{
    std::set<int> ids;
    QList<QWidget*> all = window.findChildren<QWidget*>();
    // findChildren returns descendants only, so the window is added for its own template id.
    all.prepend(&window);
    for (QWidget* widget : all) {
        const QVariant id = widget->property(DialogBuilder::kTemplateIdProperty);
        if (id.isValid())
            ids.insert(id.toInt());
    }
    return ids;
}

}  // namespace testsupport
