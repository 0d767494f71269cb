#pragma once
// The plain widgets the dialog builder makes for a template's text
// controls. Each draws its text as Qt does while it fits; one that does not
// fit is wrapped over the lines its rectangle holds and cut with "…"
// (TextElision.h), and its whole text becomes its tooltip unless the owner
// gave it one. Only the painting changes: text() stays the whole text.

#include "platform/widgets/TextElision.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace platform {

// Keeps a widget's tooltip on its cut text: the whole text while the text
// is cut, nothing once it is whole again; a tooltip the owner set is left
// as it is.
class ElisionToolTip {
public:
    void Update(QWidget& widget, const ShownText& shown, const QString& whole);

private:
    QString given;
};

// A Qt widget that works out what it shows of its text before each paint
// and before its tooltip shows.
template <typename Base>
class ElidingWidget : public Base {
public:
    using Base::Base;

protected:
    virtual ShownText Shown() const = 0;
    virtual QString WholeText() const = 0;

    // What to draw now; the tooltip follows it.
    ShownText Refresh()
    {
        const ShownText shown = Shown();
        elisionTip.Update(*this, shown, WholeText());
        return shown;
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            Refresh();
        return Base::event(event);
    }

private:
    ElisionToolTip elisionTip;
};

class ElidingLabel final : public ElidingWidget<QLabel> {
public:
    using ElidingWidget::ElidingWidget;

protected:
    ShownText Shown() const override { return ShownLabelText(*this); }
    QString WholeText() const override { return text(); }
    void paintEvent(QPaintEvent* event) override;
};

// A push button, check box or radio button, drawn as the style draws
// element.
template <typename Button, QStyle::ControlElement element>
class ElidingButton final : public ElidingWidget<Button> {
public:
    using ElidingWidget<Button>::ElidingWidget;

protected:
    ShownText Shown() const override { return ShownButtonText(*this); }
    QString WholeText() const override { return this->text(); }

    void paintEvent(QPaintEvent* event) override
    {
        const ShownText shown = this->Refresh();
        if (!shown.reflowed) {
            Button::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        this->initStyleOption(&option);
        option.text = shown.text;
        painter.drawControl(element, option);
    }
};

using ElidingPushButton = ElidingButton<QPushButton, QStyle::CE_PushButton>;
using ElidingCheckBox = ElidingButton<QCheckBox, QStyle::CE_CheckBox>;
using ElidingRadioButton = ElidingButton<QRadioButton, QStyle::CE_RadioButton>;

class ElidingGroupBox final : public ElidingWidget<QGroupBox> {
public:
    using ElidingWidget::ElidingWidget;

protected:
    ShownText Shown() const override { return ShownGroupTitle(*this); }
    QString WholeText() const override { return title(); }
    void paintEvent(QPaintEvent* event) override;
};

// The closed field cuts its item with "…"; the list it drops is as wide as
// its widest item, so every item reads whole there.
class ElidingComboBox final : public ElidingWidget<QComboBox> {
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

protected:
    ShownText Shown() const override { return ShownComboText(*this, currentText()); }
    QString WholeText() const override { return currentText(); }
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
