/*
 * Blocks and records every browser request whose scheme is not file: or data: and whose host is
 * not 127.0.0.1. It also waits on script results through the event loop, reaches the real browser
 * page inside a pane, and checks a map grab by sampling pixels. The real-page suite installs the
 * guard on the default profile and then relies on these helpers to poll the page.
 */
#include "ui/panes/MapPageChecks.h"

#include "ui/panes/LoopbackTileServer.h"
#include "ui/panes/PaneFixtures.h"

#include "support/EventLoop.h"
#include "ui/panes/CExplorer1.h"

#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace panetest {

using namespace std::chrono_literals;

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    const bool allowed =
        scheme == QLatin1String("file") || scheme == QLatin1String("data") || url.host() == QLatin1String("127.0.0.1");
    if (!allowed) {
        refused.push_back(url.toString());
        info.block(true);
    }
}

QString Evaluate(QWebEnginePage& page, const QString& script)
{
    // If the callback never runs, this text is returned after the failed expectation, so any
    // comparison made with it fails as well.
    QString result = QStringLiteral("<no answer>");
    bool answered = false;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        answered = true;
    });
    // RunUntil keeps the event loop turning, which is what delivers the runJavaScript callback
    // that sets `answered`.
    EXPECT_TRUE(testsupport::RunUntil([&] { return answered; }, 20s)) << script.toStdString();
    return result;
}

QWebEnginePage& PageOf(GPSMapControl& pane)
{
    // The suites build the pane's browser with CExplorer1::Make, and the cast relies on that.
    return *static_cast<CExplorer1*>(pane.GetBrowser())->page();
}

bool PageShown(GPSMapControl& pane)
{
    MapBrowser* browser = pane.GetBrowser();
    return browser->GetLocationName() == QStringLiteral("map.htm") && !browser->IsLoading();
}

bool ShowsMarkerOnTiles(const QImage& image)
{
    // Looks for the marker's orange, within a tolerance of 12, anywhere in the 5×5 block around
    // the centre. It then needs the tile body colour at either the lower-left or the upper-right
    // quarter point. For a 276×218 grab it checks (136..140, 107..111), then (69,163) or (207,54).
    const QPoint centre(image.width() / 2, image.height() / 2);
    bool marker = false;
    for (int dy = -2; dy <= 2 && !marker; ++dy)
        for (int dx = -2; dx <= 2 && !marker; ++dx)
            marker = Near(image.pixel(centre + QPoint(dx, dy)), QColor(255, 165, 0), 12);
    const bool tiles = Near(image.pixel(image.width() / 4, image.height() * 3 / 4), LoopbackTileServer::Body())
                       || Near(image.pixel(image.width() * 3 / 4, image.height() / 4), LoopbackTileServer::Body());
    return marker && tiles;
}

}  // namespace panetest
