/*
 * Builds Qt widgets from a dialog template. The dialog's frame, title, font and size come from the
 * template. Each control becomes either a plain widget of its kind or one made by an override
 * factory, placed at its rect converted from dialog units to pixels. Controls with an id other
 * than -1 are recorded in a ControlMap for lookup. Stacking and tab order follow the template's
 * list order.
 */
#include "platform/widgets/DialogBuilder.h"

#include "platform/widgets/ElidingWidgets.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <algorithm>
#include <stdexcept>
#include <string>

QWidget* ControlMap::Widget(int id) const
{
    // A linear search where the first match wins; an unknown id gives nullptr.
    for (const auto& [each, widget] : widgets) {
        if (each == id) {
            return widget.data();
        }
    }
    return nullptr;
}

std::vector<int> ControlMap::Ids() const
{
    std::vector<int> ids;
    for (const auto& [id, widget] : widgets) {
        // Ids in insertion order, repeats included.
        ids.push_back(id);
    }
    return ids;
}

void ControlMap::Add(int id, QWidget* widget)
{
    // Repeats are not rejected; Widget finds only the first of them.
    widgets.emplace_back(id, widget);
}

namespace DialogBuilder {

namespace {

QWidget* MakeLabel(const DialogControl& control, QWidget* parent)
{
    auto* label = new platform::ElidingLabel(control.text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // "right" wins over "center", and left is the default; text always sits at the top.
    const Qt::Alignment horizontal = control.HasFlag(QStringLiteral("right"))    ? Qt::AlignRight
                                     : control.HasFlag(QStringLiteral("center")) ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* MakeButton(const DialogControl& control, QWidget* parent)
{
    auto* button = new platform::ElidingPushButton(control.text, parent);
    // Without autoDefault, a focused button never becomes the default; only the control flagged
    // "default" is.
    button->setAutoDefault(false);
    button->setDefault(control.HasFlag(QStringLiteral("default")));
    return button;
}

QWidget* MakeEdit(const DialogControl& control, QWidget* parent)
{
    auto* edit = new QLineEdit(control.text, parent);
    edit->setReadOnly(control.HasFlag(QStringLiteral("readonly")));
    if (control.HasFlag(QStringLiteral("number"))) {
        // Digits only, and empty text stays allowed.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    return edit;
}

QWidget* MakeDateTime(const DialogControl& control, QWidget* parent)
{
    // "date" wins over "time"; with neither flag, both are edited.
    if (control.HasFlag(QStringLiteral("date"))) {
        return new QDateEdit(parent);
    }
    if (control.HasFlag(QStringLiteral("time"))) {
        return new QTimeEdit(parent);
    }
    return new QDateTimeEdit(parent);
}

// The plain Qt widget of the control's kind.
QWidget* MakePlain(const DialogControl& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::Static: return MakeLabel(control, parent);
    case ControlKind::Bitmap: return new QLabel(parent);
    case ControlKind::Group: {
        // A group box is only a frame: clicks reach the controls under it, as
        // the template's platform let them through, wherever it is listed.
        auto* group = new platform::ElidingGroupBox(control.text, parent);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        return group;
    }
    case ControlKind::Button: return MakeButton(control, parent);
    case ControlKind::Check: return new platform::ElidingCheckBox(control.text, parent);
    case ControlKind::Radio: {
        auto* radio = new platform::ElidingRadioButton(control.text, parent);
        // Radio buttons under the same parent do not uncheck each other by themselves.
        radio->setAutoExclusive(false);
        return radio;
    }
    case ControlKind::Edit: return MakeEdit(control, parent);
    case ControlKind::Combo: return new platform::ElidingComboBox(parent);  // not editable, never sorted
    case ControlKind::List: return new QListWidget(parent);
    case ControlKind::Trackbar: return new QSlider(Qt::Horizontal, parent);
    case ControlKind::DateTime: return MakeDateTime(control, parent);
    case ControlKind::Custom: return new QWidget(parent);
    }
    // Reached only for a kind value outside the enumerators.
    return new QWidget(parent);
}

QWidget* MakeOverride(const ControlFactory& factory, const DialogControl& control, QWidget* dialog)
{
    QWidget* widget = factory(dialog, control);
    // A null result is a programming error and throws, naming the control.
    if (!widget) {
        throw std::logic_error("the override for control " + std::to_string(control.id) + " made no widget");
    }
    if (widget->parentWidget() != dialog) {
        // A widget made elsewhere is moved into the dialog so its geometry is relative to it.
        widget->setParent(dialog);
    }
    return widget;
}

void ApplyFrame(const DialogTemplate& dialogTemplate, QWidget* dialog)
{
    // Size is applied even to a dialog embedded as a child; the flags below apply only to windows.
    const QSize size = dialogTemplate.PixelSize();
    dialog->resize(size);
    if (!dialog->isWindow()) {
        return;
    }
    // The window type is kept, and CustomizeWindowHint shows only the hints added here. Without
    // "caption" the window is frameless.
    Qt::WindowFlags flags = (dialog->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint;
    flags |= dialogTemplate.HasStyle(QStringLiteral("caption")) ? Qt::WindowTitleHint : Qt::FramelessWindowHint;
    if (dialogTemplate.HasStyle(QStringLiteral("sysmenu"))) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (dialogTemplate.HasStyle(QStringLiteral("minbox"))) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (dialogTemplate.HasStyle(QStringLiteral("maxbox"))) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    dialog->setWindowFlags(flags);
    // "thickframe" makes the dialog resizable; otherwise it is fixed at the template's size.
    if (dialogTemplate.HasStyle(QStringLiteral("thickframe"))) {
        dialog->setMinimumSize(0, 0);
        dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        dialog->setFixedSize(size);
    }
}

}  // namespace

ControlMap Build(const DialogTemplate& dialogTemplate, QWidget* dialog, const Overrides& overrides)
{
    // All overrides are checked before the dialog is touched, so a stray id throws with the dialog
    // unchanged.
    for (const auto& [id, factory] : overrides) {
        if (!dialogTemplate.Control(id)) {
            throw std::logic_error("an override for control " + std::to_string(id) + ", which dialog template "
                                   + std::to_string(dialogTemplate.id) + " does not hold");
        }
    }
    ApplyFrame(dialogTemplate, dialog);
    dialog->setWindowTitle(dialogTemplate.caption);
    dialog->setProperty(kTemplateIdProperty, dialogTemplate.id);
    dialog->setFont(gdi::PointFont(dialogTemplate.face, dialogTemplate.points));

    ControlMap map;
    std::vector<QWidget*> made;
    for (const DialogControl& control : dialogTemplate.controls) {
        const auto found = overrides.find(control.id);
        QWidget* widget =
            found != overrides.end() ? MakeOverride(found->second, control, dialog) : MakePlain(control, dialog);
        // The control's rect in dialog units, converted to pixels.
        QRect place = DialogTemplate::DluToPixels(control.rect);
        // If the template gives a combo 120 px and its size hint is 24 px, it gets 24 px.
        if (qobject_cast<QComboBox*>(widget)) {
            // A combo's template height counts its dropped-down list too;
            // closed, it is as high as its field.
            place.setHeight(std::min(place.height(), widget->sizeHint().height()));
        }
        widget->setGeometry(place);
        // Controls with id -1 get no object name and stay out of the map.
        if (control.id != -1) {
            widget->setObjectName(QString::number(control.id));
            map.Add(control.id, widget);
        }
        widget->setVisible(!control.HasFlag(QStringLiteral("hidden")));
        widget->setEnabled(!control.HasFlag(QStringLiteral("disabled")));
        made.push_back(widget);
    }
    // The first control lies on top, as the original platform stacks them:
    // a group box listed after its contents never covers them.
    for (auto widget = made.rbegin(); widget != made.rend(); ++widget) {
        (*widget)->raise();
    }
    // Tab order follows the template's list; Qt skips widgets that take no focus.
    for (std::size_t i = 1; i < made.size(); ++i) {
        QWidget::setTabOrder(made[i - 1], made[i]);
    }
    return map;
}

}  // namespace DialogBuilder
