#pragma once
// What the real map page's suites ask of the browser: a guard that fails the
// test on any request but local files, data and the loopback tile server,
// the page's answer to a script, and whether the pane shows the page with
// the marker on tiles.

#include "ui/panes/GPSMapControl.h"

#include <QImage>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

class QWebEnginePage;

namespace panetest {

// Notes and blocks every request to anything but file:, data: and
// 127.0.0.1; a test fails when `refused` is not empty at its end.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    QStringList refused;
};

// The script's value as text, waited for (a failure when none comes).
QString Evaluate(QWebEnginePage& page, const QString& script);

// The real browser's page in the pane.
QWebEnginePage& PageOf(GPSMapControl& pane);
// The map page is loaded in the pane's browser.
bool PageShown(GPSMapControl& pane);

// The marker's orange at the centre of an image of the map area, the
// loopback server's tiles around it.
bool ShowsMarkerOnTiles(const QImage& image);

}  // namespace panetest
