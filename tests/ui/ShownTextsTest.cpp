// Every text the program can show: the string table, the dialog templates,
// the menu, and the texts written in the code. None has lost letters to
// "??", and every character of each has a glyph in the fonts the windows
// draw it with, through their fallbacks.

#include "core/StringTable.h"
#include "platform/DialogTemplate.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "ui/mainwindow/MenuResource.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <set>

namespace {

void AddMenuTexts(const std::vector<MenuItem>& items, std::set<QString>& texts)
{
    for (const MenuItem& item : items) {
        texts.insert(item.text);
        AddMenuTexts(item.items, texts);
    }
}

// The literals of the program's sources that hold more than ASCII (ASCII
// itself is checked whole), their escapes as written.
std::set<QString> CodeTexts()
{
    std::set<QString> texts;
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QDirIterator files(QStringLiteral(KESTROV_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : literal.globalMatch(source)) {
            QString text = match.captured(1);
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7E; }))
                texts.insert(text.replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        }
    }
    return texts;
}

std::set<QString> ShownTexts()
{
    std::set<QString> texts;
    for (const auto& [id, text] : StringTable::Embedded().texts)
        texts.insert(text);
    for (const int id : DialogTemplate::Ids()) {
        const DialogTemplate& dialog = DialogTemplate::Get(id);
        texts.insert(dialog.caption);
        for (const DialogControl& control : dialog.controls)
            texts.insert(control.text);
    }
    for (const MenuItem& popup : MenuResource::Embedded().popups)
        AddMenuTexts(popup.items, texts);
    const std::set<QString> code = CodeTexts();
    texts.insert(code.begin(), code.end());
    QString ascii;
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += QLatin1Char(c);
    texts.insert(ascii);
    texts.erase(QString());
    return texts;
}

// The characters of text that font and its fallbacks have no glyph for.
QString Missing(const QString& text, const QFont& font)
{
    QString flowing = text;
    flowing.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flowing, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    QString missing;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                missing += QStringLiteral("?");
        }
    }
    return missing.isEmpty() ? QString() : flowing;
}

TEST(ShownTexts, NoTextHoldsLettersLostToQuestionMarks)
{
    const std::set<QString> texts = ShownTexts();
    EXPECT_GT(texts.size(), 200u);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("??"))) << text.toStdString();
}

TEST(ShownTexts, EveryCharacterHasAGlyphInTheWindowsFonts)
{
    const std::pair<const char*, QFont> fonts[] = {
        {"dialog font", gdi::PointFont(QStringLiteral("MS Shell Dlg"), 8)},
        {"bold caption font", gdi::MakeFont(QStringLiteral("MSSanSerif"), 15, 600)},
        {"list heading font", gdi::MakeFont(QStringLiteral("Sevenet 7"), 14, 0)},
        {"boxes, menus and tooltips", QApplication::font()},
    };
    const std::set<QString> texts = ShownTexts();
    ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.contains(QString::fromUtf8("알림"));
    })) << "the Korean texts are among them";
    for (const auto& [name, font] : fonts) {
        SCOPED_TRACE(name);
        for (const QString& text : texts)
            EXPECT_EQ(Missing(text, font), QString()) << text.toStdString();
    }
}

}  // namespace
