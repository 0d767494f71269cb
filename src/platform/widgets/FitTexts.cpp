#include "platform/widgets/FitTexts.h"

#include "platform/widgets/TextElision.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QRadioButton>
#include <functional>

namespace platform {

namespace {

// The widest stretch of the widget's font at which fits() holds; none below
// kMinimumTextStretch leaves the font alone.
void Fit(QWidget& widget, const std::function<bool(const QFont&)>& fits)
{
    const std::optional<QFont> narrowed = NarrowedToFit(widget.font(), fits);
    if (narrowed && *narrowed != widget.font())
        widget.setFont(*narrowed);
}

}  // namespace

std::optional<QFont> NarrowedToFit(QFont font, const std::function<bool(const QFont&)>& fits)
{
    if (fits(font))
        return font;
    // The regular face by name, so the narrowing is the same whether or not
    // a condensed face of the family is installed.
    font.setStyleName(QFontInfo(font).styleName());
    for (int stretch = 99; stretch >= kMinimumTextStretch; --stretch) {
        font.setStretch(stretch);
        if (fits(font))
            return font;
    }
    return std::nullopt;
}

void FitTexts(QWidget& window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            Fit(*label, [label](const QFont& font) { return LabelFits(*label, font); });
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            Fit(*button, [button](const QFont& font) { return ButtonFits(*button, font); });
    }
}

}  // namespace platform
