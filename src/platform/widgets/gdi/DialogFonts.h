#pragma once
// The fonts the windows were laid out for. The templates measure their
// rectangles in the original platform's dialog font (Tahoma 8 pt, which
// "MS Shell Dlg" stands for); the skin and the report name faces of that
// platform too. None is on Linux: each is mapped to a face with Tahoma's
// metrics and Cyrillic letters (Debian's fonts-wine), then DejaVu Sans, then
// a face with Hangul for the Korean texts. The files are loaded by path, so
// the result does not depend on where fontconfig looks.

#include <QString>
#include <QStringList>

namespace gdi {

// Where Debian's fonts-wine puts its Tahoma (regular and bold).
inline constexpr char kDialogFontFolder[] = "/usr/share/wine/fonts";
// Debian's fonts-lexi-saebom: the smallest packaged face holding every
// Korean text the program shows.
inline constexpr char kHangulFontFile[] = "/usr/share/fonts/truetype/lexi/LexiSaebomR.ttf";
inline constexpr char kHangulFamily[] = "LexiSaebomR";
inline constexpr char kFallbackFamily[] = "DejaVu Sans";

// The faces the templates, the skinned controls and the report name.
QStringList DesignFaces();

// The families a design face becomes, in order of preference.
struct DialogFontSetup {
    QStringList families;
    // True when the face with the original metrics was loaded.
    bool metricFaceLoaded = false;
};

// Loads the dialog font's files from dialogFontFolder and the Hangul face,
// then maps every design face to them, DejaVu Sans between, and puts the
// Hangul face behind the application's own face. Without the dialog font's
// files the faces become DejaVu Sans. Once, after the QGuiApplication is
// made, before any window (UI thread).
DialogFontSetup InstallFontSubstitutes(const QString& dialogFontFolder = QString::fromLatin1(kDialogFontFolder));

}  // namespace gdi
