// The real map page in the real browser, offscreen, with tiles from a
// server on 127.0.0.1; any request to anything else fails the test.

#include "ui/panes/LoopbackTileServer.h"
#include "ui/panes/MapPageChecks.h"
#include "ui/panes/PaneFixtures.h"

#include "core/Numbers.h"
#include "core/resources/ResourceManager.h"
#include "hub/HubCodes.h"
#include "support/EventLoop.h"
#include "support/ScopedLocale.h"
#include "ui/panes/CExplorer1.h"
#include "ui/panes/MapPaneGeometry.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace panetest;
using namespace std::chrono_literals;
using M = GPSMapControl;

// What the page keeps for track fix i: the latitude less 0.0001.
QString TrackPosition(int index)
{
    // Index 30 of a 60-second track is the fix at play position 0.5. The page is expected to
    // report that fix's latitude lowered by 0.0001, with both numbers in shortest form, in the way
    // 37.5 becomes 37.4999.
    const GpsFix fix = TrackFix(index);
    return QStringLiteral("[%1,%2]").arg(Numbers::FormatShortest(fix.latitude - 0.0001),
                                         Numbers::FormatShortest(fix.longitude));
}

// Members are built in the order guard, tiles, rig and destroyed in reverse, so the pane and its
// browser go before the tile server and the interceptor they use.
class MapPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The guard is installed before any pane or page exists, so every request the test makes
        // passes through it.
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&guard);
        // The real page comes from the build-time path, and its tiles come from this fixture's
        // loopback server.
        rig.pagePath = QStringLiteral(KESTROV_MAP_PAGE);
        rig.tileUrl = tiles.TileUrl();
    }
    void TearDown() override
    {
        // Any refused URL fails the test here and is listed. The interceptor is then detached from
        // the profile, which outlives `guard`.
        EXPECT_TRUE(guard.refused.isEmpty()) << guard.refused.join(QLatin1Char(' ')).toStdString();
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
    }

    // The pane with the real browser; the fake skin unless images are given.
    M& MakePane(bool online, const ImageSource* images = nullptr)
    {
        // The probe's fallback answer decides whether the pane starts online, and so whether it
        // navigates to the page at all.
        rig.probe.SetFallback(online);
        // The rig's fakes are kept except the browser: CExplorer1::Make makes the pane build a
        // real one.
        MapPaneServices services{rig.probe,   rig.positions.Function(), images ? *images : rig.images, rig.pagePath,
                                 rig.tileUrl, CExplorer1::Make};
        // A press on a floating pane's body calls moveWindow. Here it does nothing, so no real
        // window move starts during these tests.
        services.moveWindow = [](QWidget*) {};
        rig.pane = std::make_unique<M>(&rig.window, rig.hub.hub, services);
        rig.pane->Create(&rig.window);
        rig.positions.slot = rig.pane.get();
        rig.pane->setGeometry(MapSlotRect(rig.window.size()));
        rig.window.show();
        rig.pane->show();
        rig.hub.AttachTail();
        return *rig.pane;
    }

    void WaitForPage(M& pane)
    {
        // A real page load can take a while offscreen, so this waits up to 30 seconds for the
        // title and the end of loading.
        ASSERT_TRUE(testsupport::RunUntil([&] { return PageShown(pane); }, 30s));
    }

    QString LastPosition(M& pane)
    {
        // The page is expected to keep its last position in window.__lastPosition, and
        // stringifying it gives text such as "[37.4999,127]".
        return Evaluate(PageOf(pane), QStringLiteral("JSON.stringify(window.__lastPosition)"));
    }
    bool WaitForLastPosition(M& pane, const QString& expected)
    {
        // Each poll makes one more script round trip, and the wait ends as soon as the stored text
        // equals `expected`.
        return testsupport::RunUntil([&] { return LastPosition(pane) == expected; }, 20s);
    }

    RequestGuard guard;
    LoopbackTileServer tiles;
    MapRig rig{true};
};

TEST_F(MapPage, HoldsLeafletInlineAndNothingFromElsewhere)
{
    // The page must hold Leaflet's stylesheet and script byte for byte. It must have no script
    // src, no link element and no leftover @LEAFLET marker, so it loads nothing beyond its own
    // file.
    QFile page(QStringLiteral(KESTROV_MAP_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    for (const char* name : {"leaflet.css", "leaflet.min.js"}) {
        QFile part(QStringLiteral(KESTROV_LEAFLET_DIR "/") + QLatin1String(name));
        ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(html.contains(part.readAll())) << name << " byte for byte";
    }
    EXPECT_TRUE(html.contains("<title>map.htm</title>"));
    EXPECT_FALSE(html.contains("<script src"));
    EXPECT_FALSE(html.contains("<link"));
    EXPECT_FALSE(html.contains("@LEAFLET"));
}

TEST_F(MapPage, APositionMovesTheMarkerOverLoopbackTilesInAnyLocale)
{
    M& pane = MakePane(true);
    WaitForPage(pane);
    // The tile template reaches the page from the pane, which got the loopback server's URL in
    // SetUp.
    EXPECT_EQ(Evaluate(PageOf(pane), QStringLiteral("window.KESTROV_TILE_URL")), tiles.TileUrl());
    const QString attribution = QStringLiteral("document.querySelector('.leaflet-control-attribution').innerText");
    EXPECT_EQ(Evaluate(PageOf(pane), attribution), QString::fromUtf8("© OpenStreetMap contributors"));

    GpsFix fix;
    fix.latitude = 37.5;
    fix.longitude = 127.0;
    pane.SetMapPosition(fix);
    // 37.5 less 0.0001 is 37.4999, and a longitude of 127.0 prints in shortest form as 127.
    EXPECT_TRUE(WaitForLastPosition(pane, QStringLiteral("[37.4999,127]"))) << LastPosition(pane).toStdString();
    // Zoom 15 is also why the tile paths checked below must start with /15/.
    EXPECT_EQ(Evaluate(PageOf(pane), QStringLiteral("kestrovMap.getZoom()")), QStringLiteral("15"));
    EXPECT_EQ(Evaluate(PageOf(pane), QStringLiteral("kestrovMap.keyboard.enabled()")), QStringLiteral("false"))
        << "keys belong to the viewer";
    // Tiles arrive asynchronously, so the grab is polled until both the marker and the tile colour
    // show.
    EXPECT_TRUE(testsupport::RunUntil([&] { return ShowsMarkerOnTiles(pane.GrabMapImage()); }, 30s));
    EXPECT_FALSE(tiles.Requests().isEmpty());
    EXPECT_FALSE(tiles.Requests().filter(QRegularExpression(QStringLiteral("^/15/\\d+/\\d+\\.png$"))).isEmpty())
        << tiles.Requests().join(QLatin1Char(' ')).toStdString();

    // Under a locale that writes a comma for the decimal point, the page must still get dotted
    // numbers. The expected value is formatted by the same locale-free formatter.
    testsupport::ScopedLocale german("de_DE.UTF-8");
    KESTROV_REQUIRE_LOCALE(german);
    fix.latitude = -33.25;
    fix.longitude = 151.5;
    pane.SetMapPosition(fix);
    EXPECT_TRUE(WaitForLastPosition(pane, QStringLiteral("[%1,151.5]").arg(Numbers::FormatShortest(-33.25 - 0.0001))))
        << LastPosition(pane).toStdString();
}

TEST_F(MapPage, APageWithoutThePositionCallAndScriptNavigationsChangeNothing)
{
    // Both pages are minimal. The one named map.htm has the title PageShown looks for, but it
    // defines no positionChange.
    QTemporaryDir dir;
    const QString bare = dir.filePath(QStringLiteral("map.htm"));
    const QString other = dir.filePath(QStringLiteral("other.htm"));
    for (const auto& [path, title] : {std::pair{bare, "map.htm"}, std::pair{other, "other"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<!DOCTYPE html><title>") + title + "</title><p>no map</p>");
    }
    rig.pagePath = bare;
    M& pane = MakePane(true);
    WaitForPage(pane);
    pane.SetMapPosition(TrackFix(3));
    // The pane's script first checks typeof positionChange, so on this page it runs nothing and
    // __lastPosition stays undefined.
    EXPECT_EQ(Evaluate(PageOf(pane), QStringLiteral("typeof window.__lastPosition")), QStringLiteral("undefined"));

    // The page tries to navigate itself to other.htm; the pane is expected to stay on the bare map
    // page.
    Evaluate(PageOf(pane), QStringLiteral("window.location.href = '%1'; 1").arg(QUrl::fromLocalFile(other).toString()));
    // The predicate is always false, so this just runs the event loop for half a second to let any
    // navigation happen.
    testsupport::RunUntil([] { return false; }, 500ms);
    EXPECT_EQ(pane.GetBrowser()->GetLocationName(), QStringLiteral("map.htm"));
    EXPECT_EQ(PageOf(pane).url(), QUrl::fromLocalFile(bare));
}

TEST_F(MapPage, OfflineThePageIsNeverLoaded)
{
    // With the probe answering offline, neither the recording's messages nor a play position may
    // lead to a page load or a tile request.
    M& pane = MakePane(false);
    rig.hub.SetPlaylist({TrackEntry(60)});
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    testsupport::RunUntil([] { return false; }, 500ms);
    EXPECT_EQ(rig.VisibleViews(pane), std::vector<int>{M::NoInternetPicture});
    EXPECT_TRUE(PageOf(pane).url().isEmpty());
    EXPECT_TRUE(tiles.Requests().isEmpty());
}

TEST_F(MapPage, TheBrowserTakesNoDrops)
{
    M& pane = MakePane(true);
    WaitForPage(pane);
    // The view and every widget inside it must refuse drops, and its context menu is suppressed.
    QWidget* view = pane.GetBrowser()->widget();
    EXPECT_FALSE(view->acceptDrops());
    for (QWidget* inside : view->findChildren<QWidget*>())
        EXPECT_FALSE(inside->acceptDrops()) << inside->metaObject()->className();
    EXPECT_EQ(view->contextMenuPolicy(), Qt::PreventContextMenu);
}

TEST_F(MapPage, DockingKeepsThePageAndTheGrabShowsTheMapWherever)
{
    M& pane = MakePane(true);
    WaitForPage(pane);
    rig.hub.SetPlaylist({TrackEntry(60)});
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    rig.hub.Deliver(VIDEO_FRAME_POSITION_CHANGED, Position(0.5f));
    // Position 0.5 of the 60-second entry selects fix 30.
    const QString position = TrackPosition(30);
    ASSERT_TRUE(WaitForLastPosition(pane, position)) << LastPosition(pane).toStdString();
    ASSERT_TRUE(testsupport::RunUntil([&] { return ShowsMarkerOnTiles(pane.GrabMapImage()); }, 30s)) << "docked";

    // Floating, the map area is 1196×735, the browser rectangle of a 1200×800 pane; docked it is
    // 276×218.
    pane.OnBnClickedPopup();
    EXPECT_TRUE(testsupport::RunUntil([&] { return ShowsMarkerOnTiles(pane.GrabMapImage()); }, 30s)) << "floating";
    EXPECT_EQ(pane.GrabMapImage().size(), QSize(1196, 735));
    pane.OnBnClickedPopup();
    // An unchanged last position after docking back shows the page was not reloaded by the move.
    EXPECT_EQ(LastPosition(pane), position) << "no reload";
    EXPECT_EQ(pane.GrabMapImage().size(), QSize(276, 218));
    ASSERT_TRUE(testsupport::RunUntil([&] { return ShowsMarkerOnTiles(pane.GrabMapImage()); }, 30s)) << "docked again";

    // Hidden through SetShown, the pane must still grab the map rather than an empty image.
    pane.SetShown(false);
    EXPECT_TRUE(ShowsMarkerOnTiles(pane.GrabMapImage())) << "hidden";
}

TEST_F(MapPage, WithoutPositionsTheGrabShowsTheNoGpsPicture)
{
    // The resource singleton is rebuilt on the real skin folder so that ImageSource::Resources()
    // serves the real no-GPS PNG. It is destroyed again at the end so later tests rebuild it.
    ResourceManager::DestroyInstance();
    ResourceManager::SetSearchFolders({QStringLiteral(KESTROV_SKIN_FOLDER)});
    M& pane = MakePane(true, &ImageSource::Resources());
    auto entry = TrackEntry(60, 0);
    // Without fixes HasPosition is false, so metadata must bring the no-GPS picture and no
    // position.
    entry->gpsFixes.clear();
    rig.hub.SetPlaylist({entry});
    rig.hub.Deliver(VIDEO_METADATA_CREATED);
    ASSERT_EQ(rig.VisibleViews(pane), std::vector<int>{M::NoGpsPicture});
    const QImage grabbed = pane.GrabMapImage();
    const QImage png = QImage::fromData(ImageSource::Resources().Png(M::kNoGpsPng), "PNG");
    ASSERT_FALSE(png.isNull());
    // The picture's rectangle within the map area: it is centred in the pane.
    const QRect picture = pane.ControlWidget(M::NoGpsPicture)->geometry().translated(-2, -35);
    // The grab's corner lies outside the picture and must show the pane colour 0x333333.
    EXPECT_EQ(grabbed.pixel(0, 0), qRgb(0x33, 0x33, 0x33));
    int differing = 0;
    // Only fully opaque PNG pixels are compared, because the grabbed value of a partly transparent
    // pixel also depends on what lies beneath it.
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            if (qAlpha(png.pixel(x, y)) == 255 && grabbed.pixel(picture.topLeft() + QPoint(x, y)) != png.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
    ResourceManager::DestroyInstance();
}

}  // namespace
