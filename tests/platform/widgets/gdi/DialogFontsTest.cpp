/*
 * Checks the dialog font setup and the font rewriting behind it. InstallFontSubstitutes maps every
 * design face onto one family chain: Tahoma if its file is in the dialog font folder, DejaVu Sans
 * otherwise, then LexiSaebomR. The tests check that chain, the 13-pixel line height and the
 * narrower text it gives. They also check that the desktop face still draws Latin and Cyrillic
 * while Hangul falls through to LexiSaebomR. The last part builds a minimal two-table sfnt by hand
 * to check WithWindowsLineMetrics, both on a well-formed font and on input it must return
 * untouched.
 */
#include "platform/widgets/gdi/DialogFonts.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "platform/widgets/gdi/WindowsLineMetrics.h"
#include "support/RequireReal.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Qt keeps substitutes in lower case.
std::string Lowered(const QStringList& families)
{
    // Joins the list in its given order, so a comparison also checks the order of the fallback
    // chain, not just its members.
    return families.join(QLatin1Char(',')).toLower().toStdString();
}

// Tests that need Tahoma call this through REQUIRE_METRIC_FACE, because only with it installed
// does the chain start at Tahoma.
bool MetricFaceInstalled()
{
    return QFile::exists(QString::fromLatin1(gdi::kDialogFontFolder) + QStringLiteral("/tahoma.ttf"));
}

// When the face is missing, FAIL() returns from the test if real components are required;
// otherwise the test is skipped. The do/while lets the macro be used as a single statement.
#define REQUIRE_METRIC_FACE()                                                                                          \
    do {                                                                                                               \
        if (!MetricFaceInstalled()) {                                                                                  \
            if (testsupport::RealComponentsRequired())                                                                 \
                FAIL() << "fonts-wine is not installed";                                                               \
            GTEST_SKIP() << "fonts-wine is not installed";                                                             \
        }                                                                                                              \
    } while (false)

TEST(DialogFonts, DesignFacesBecomeTahomaWithTheTemplatesLineHeight)
{
    REQUIRE_METRIC_FACE();
    const gdi::DialogFontSetup setup = gdi::InstallFontSubstitutes();
    EXPECT_TRUE(setup.metricFaceLoaded);
    // Setup with the folder present puts Tahoma first, with DejaVu Sans and LexiSaebomR behind it.
    EXPECT_EQ(Lowered(setup.families), "tahoma,dejavu sans,lexisaebomr");
    for (const QString& face : gdi::DesignFaces()) {
        SCOPED_TRACE(face.toStdString());
        EXPECT_EQ(Lowered(QFont::substitutes(face)), Lowered(setup.families));
        EXPECT_EQ(QFontInfo(QFont(face)).family(), QStringLiteral("Tahoma"));
    }
    // 8 pt at 96 dpi: 13-pixel lines, as the templates' 8-unit texts count
    // them, in outlines rather than the bitmap strike's 10-pixel lines.
    const QFontMetrics regular(gdi::PointFont(QStringLiteral("MS Shell Dlg"), 8));
    EXPECT_EQ(regular.height(), 13);
    EXPECT_EQ(regular.lineSpacing(), 13);
    // A height of -11 is an 11-pixel size, the same as 8 pt, so bold must also keep 13-pixel
    // lines.
    const QFontMetrics bold(gdi::MakeFont(QStringLiteral("MSSanSerif"), -11, 700));
    EXPECT_EQ(bold.height(), 13);
    // Narrower than the fallback, as the original dialog font is.
    const QString text = QString::fromUtf8("Установить порог чувствительности");
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(11);
    // The integer arithmetic truncates. If DejaVu at 11 px measures 200 pixels, the dialog face
    // must come in under 184.
    EXPECT_LT(regular.horizontalAdvance(text), QFontMetrics(dejaVu).horizontalAdvance(text) * 92 / 100);
}

TEST(DialogFonts, TheDesktopFaceKeepsItsLettersWithHangulBehindIt)
{
    const QFont application = QGuiApplication::font();
    const QString desktop = QFontInfo(application).family();
    EXPECT_NE(desktop, QStringLiteral("LexiSaebomR"));
    EXPECT_EQ(Lowered(application.families()), Lowered({desktop, QStringLiteral("LexiSaebomR")}));
    // Latin and Cyrillic in the desktop's face, Hangul behind it.
    QTextLayout layout(QString::fromUtf8("Ctrl+O Яркость 알림"), application);
    layout.beginLayout();
    // The line is wide enough to keep all the text on one line, so each run's font is decided only
    // by the script it covers.
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns())
        faces << run.rawFont().familyName().toLower();
    QStringList expected{desktop.toLower(), QStringLiteral("lexisaebomr")};
    // Sorting both lists makes the check independent of run order. Each face must still supply
    // exactly one run.
    faces.sort();
    expected.sort();
    EXPECT_EQ(faces, expected);
}

TEST(DialogFonts, WithoutTheMetricFaceTheFacesBecomeDejaVuSans)
{
    QTemporaryDir empty;
    // An empty folder has no tahoma.ttf, so nothing is loaded and the chain starts at DejaVu Sans.
    const gdi::DialogFontSetup setup = gdi::InstallFontSubstitutes(empty.path());
    EXPECT_FALSE(setup.metricFaceLoaded);
    EXPECT_EQ(Lowered(setup.families), "dejavu sans,lexisaebomr");
    EXPECT_EQ(Lowered(QFont::substitutes(QStringLiteral("Sevenet 7"))), Lowered(setup.families));
    // Substitutes are process-wide in QFont, so without this call later tests would see the DejaVu
    // chain.
    gdi::InstallFontSubstitutes();  // as the suite's main left it
}

// A font of two tables: an embedded bitmap strike and OS/2 asking for its
// typographic line metrics.
QByteArray TwoTableFont()
{
    // Layout: a 12-byte sfnt header, then two 16-byte table records (tag, checksum, offset,
    // length). Offset 4 holds the table count.
    QByteArray font(12 + 2 * 16, '\0');
    qToBigEndian<quint32>(0x00010000, font.data());
    qToBigEndian<quint16>(2, font.data() + 4);
    QByteArray os2(78, '\0');
    qToBigEndian<quint16>(4, os2.data());
    qToBigEndian<quint16>(0x00C0, os2.data() + 62);
    const QByteArray strike("strike bits!");
    const auto record = [&](int index, const char* tag, const QByteArray& body) {
        // Each table body is appended at the current end of the data. EBDT therefore starts at 44
        // and OS/2 at 56. The 78-byte OS/2 gets 2 padding bytes, for 136 bytes in all.
        char* at = font.data() + 12 + 16 * index;
        memcpy(at, tag, 4);
        qToBigEndian<quint32>(quint32(font.size()), at + 8);
        qToBigEndian<quint32>(quint32(body.size()), at + 12);
        font += body;
        font += QByteArray((4 - body.size() % 4) % 4, '\0');
    };
    record(0, "EBDT", strike);
    record(1, "OS/2", os2);
    return font;
}

TEST(WindowsLineMetrics, WithdrawsTypographicMetricsAndHidesBitmapStrikes)
{
    const QByteArray before = TwoTableFont();
    const QByteArray after = gdi::WithWindowsLineMetrics(before);
    // The rewrite works in place: it changes bytes but never inserts or removes them.
    ASSERT_EQ(after.size(), before.size());
    // The strike is hidden by lowercasing its tag, not by removing the table.
    EXPECT_EQ(after.mid(12, 4), QByteArray("ebdt"));
    // Reads the OS/2 table's offset from the second record: the header, one record, then 8 bytes
    // into the record.
    const quint32 os2 = qFromBigEndian<quint32>(after.constData() + 12 + 16 + 8);
    // 0x00C0 becomes 0x0040: only the 0x0080 bit is cleared.
    EXPECT_EQ(qFromBigEndian<quint16>(after.constData() + os2 + 62), 0x0040) << "USE_TYPO_METRICS cleared";
    // The record's checksum covers the changed table: version 4 in the high
    // half of the first word, 0x0040 in the low half of word 15.
    EXPECT_EQ(qFromBigEndian<quint32>(after.constData() + 12 + 16 + 4), 0x00040000u + 0x00000040u);
    // Everything else as it was.
    QByteArray rest = after;
    // Undoes the three expected changes (tag, flag word, checksum), so any other byte that moved
    // makes the comparison fail.
    rest.replace(12, 4, "EBDT");
    rest.replace(os2 + 62, 2, QByteArray("\x00\xC0", 2));
    rest.replace(12 + 16 + 4, 4, before.mid(12 + 16 + 4, 4));
    EXPECT_EQ(rest, before);
}

TEST(WindowsLineMetrics, WhatIsNotAWellFormedFontComesBackUnchanged)
{
    QByteArray tooManyTables = TwoTableFont();
    // Nine records would need 156 bytes of directory, more than the 136-byte font holds.
    qToBigEndian<quint16>(9, tooManyTables.data() + 4);
    QByteArray tableOutside = TwoTableFont();
    // This points the OS/2 offset far past the end of the data.
    qToBigEndian<quint32>(0x7FFFFFF0, tableOutside.data() + 12 + 16 + 8);
    for (const QByteArray& input : {QByteArray(), QByteArray("OTTO"), tooManyTables, tableOutside})
        EXPECT_EQ(gdi::WithWindowsLineMetrics(input), input);
}

}  // namespace
