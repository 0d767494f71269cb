#include "platform/widgets/gdi/DialogFonts.h"

#include "platform/widgets/gdi/WindowsLineMetrics.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace gdi {

namespace {

constexpr const char* kMetricFaceFiles[] = {"tahoma.ttf", "tahomabd.ttf"};

QString FirstFamily(int fontId)
{
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    return families.isEmpty() ? QString() : families.first();
}

// The family of the face a font file holds; empty when it cannot be loaded.
QString LoadFontFile(const QString& path)
{
    return QFile::exists(path) ? FirstFamily(QFontDatabase::addApplicationFont(path)) : QString();
}

// The dialog font's file, its lines laid out as the templates count them.
QString LoadMetricFontFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FirstFamily(QFontDatabase::addApplicationFontFromData(WithWindowsLineMetrics(file.readAll())));
}

}  // namespace

QStringList DesignFaces()
{
    return {QStringLiteral("MS Shell Dlg"), QStringLiteral("MS Shell Dlg 2"), QStringLiteral("MS Sans Serif"),
            QStringLiteral("MSSanSerif"), QStringLiteral("Sevenet 7")};
}

DialogFontSetup InstallFontSubstitutes(const QString& dialogFontFolder)
{
    DialogFontSetup setup;
    QString metricFamily;
    for (const char* file : kMetricFaceFiles) {
        const QString family = LoadMetricFontFile(dialogFontFolder + QLatin1Char('/') + QLatin1String(file));
        if (metricFamily.isEmpty())
            metricFamily = family;
    }
    // The Hangul face is also found by name when fontconfig knows it.
    const QString loadedHangul = LoadFontFile(QString::fromLatin1(kHangulFontFile));
    const QString hangul = loadedHangul.isEmpty() ? QString::fromLatin1(kHangulFamily) : loadedHangul;

    setup.metricFaceLoaded = !metricFamily.isEmpty();
    if (setup.metricFaceLoaded)
        setup.families << metricFamily;
    setup.families << QString::fromLatin1(kFallbackFamily) << hangul;
    for (const QString& face : DesignFaces()) {
        QFont::removeSubstitutions(face);
        QFont::insertSubstitutions(face, setup.families);
    }
    // Message boxes, menus and tooltips keep the desktop's face; the Korean
    // texts they may show find their letters behind it. (A substitute of the
    // desktop's alias would stand in front of it.)
    QFont application = QGuiApplication::font();
    const QString desktopFace = QFontInfo(application).family();
    if (desktopFace != hangul) {
        application.setFamilies({desktopFace, hangul});
        QGuiApplication::setFont(application);
    }
    return setup;
}

}  // namespace gdi
