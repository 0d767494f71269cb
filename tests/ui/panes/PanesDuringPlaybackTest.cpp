// The G-sensor graph and the GPS map while a recording plays: the real
// player pane with the real channel panes over libvlc, the graph made
// through its parts, and the real map page over loopback tiles, attached to a
// hub of the test's own in the program's order and started by the load batch
// the main window posts. The pictures of both panes come from here.

#include "ui/panes/LoopbackTileServer.h"
#include "ui/panes/MapPageChecks.h"
#include "ui/panes/PaneFixtures.h"

#include "controls/CGraphStatic.h"
#include "core/Numbers.h"
#include "core/resources/ResourceManager.h"
#include "hub/HubCodes.h"
#include "playback/PlayerPaneFixtures.h"
#include "playback/RealComponents.h"
#include "support/AviFixtureBuilder.h"
#include "support/EventLoop.h"
#include "support/H264Source.h"
#include "support/gui/Screenshot.h"
#include "ui/panes/CExplorer1.h"
#include "ui/panes/GyroscopeGraphControl.h"
#include "ui/panes/MapPaneGeometry.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace {

using namespace panetest;
using namespace std::chrono_literals;
using G = GyroscopeGraphControl;
using M = GPSMapControl;

constexpr int kSeconds = 8;
constexpr int kMotionPerSecond = 10;

// Three waves at time t, as a drive over a bumpy road shows, in the
// recorder's counts of 1/32 g: x slow above 0.45 g, y rolling within
// ±0.45 g, z quick below -0.45 g, so no axis shows another's value.
std::array<int8_t, 3> WavesAt(double t)
{
    constexpr double pi = 3.14159265358979323846;
    const auto counts = [](double g) { return static_cast<int8_t>(std::lround(32 * g)); };
    return {counts(1.2 + 0.7 * std::sin(2 * pi * (t + 0.35) / 4)),
            counts(0.3 * std::cos(2 * pi * t / 2.5) + 0.14 * std::sin(2 * pi * t / 1.1)),
            counts(-1.2 + 0.7 * std::sin(2 * pi * (t + 0.3) / 0.8))};
}

// The $GPRMC fields of the track's fix i ("ddmm.mmmm" degrees and minutes).
QByteArray TrackSentenceFields(int index)
{
    const GpsFix fix = TrackFix(index);
    const auto angle = [](double degrees, int width) {
        const int whole = static_cast<int>(degrees);
        return QByteArray::number(whole).rightJustified(width, '0')
               + QByteArray::number((degrees - whole) * 60, 'f', 4).rightJustified(7, '0');
    };
    return QByteArray::number(fix.timeOfDay) + ".000,A," + angle(fix.latitude, 2) + ",N," + angle(fix.longitude, 3)
           + ",E," + QByteArray::number(fix.speed / 1.852, 'f', 2) + ",045.0,070513,,";
}

// Each second the track's fix, then ten samples of the waves.
std::vector<testsupport::AviTextChunk> TrackAndWaves()
{
    std::vector<testsupport::AviTextChunk> text;
    for (int second = 0; second < kSeconds; ++second) {
        text.push_back({testsupport::GprmcChunk(TrackSentenceFields(second)), std::nullopt});
        for (int k = 0; k < kMotionPerSecond; ++k) {
            const auto [x, y, z] = WavesAt(second + double(k) / kMotionPerSecond);
            text.push_back({testsupport::MotionChunk({x, y, z, 0, 0, 0}), std::nullopt});
        }
    }
    return text;
}

// The texts a value label may show for the written samples of one axis.
std::set<QString> AxisTexts(int axis)
{
    std::set<QString> texts;
    for (int k = 0; k < kSeconds * kMotionPerSecond; ++k)
        texts.insert(FormatSensorValue(WavesAt(double(k) / kMotionPerSecond)[axis] * 0.03125));
    return texts;
}

// The track fix the page holds for a JSON [lat, lon] (the latitude less
// 0.0001), or -1.
int TrackIndexOf(const QString& json)
{
    const QJsonArray position = QJsonDocument::fromJson(json.toUtf8()).array();
    if (position.size() != 2)
        return -1;
    for (int i = 0; i < kSeconds; ++i) {
        const GpsFix fix = TrackFix(i);
        if (std::abs(position[0].toDouble() - (fix.latitude - 0.0001)) < 1e-7
            && std::abs(position[1].toDouble() - fix.longitude) < 1e-7)
            return i;
    }
    return -1;
}

// Appends a value when it differs from the last one noted.
template <typename T>
void NoteChange(std::vector<T>& seen, const T& value)
{
    if (seen.empty() || seen.back() != value)
        seen.push_back(value);
}

// Writes graph-pane.png and map-pane.png on the way.
class PanesDuringPlaybackScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_REQUIRE_REAL_OR_SKIP(testsupport::H264Source::Available(), "ffmpeg and ffprobe are not installed");
        std::string error;
        VlcFunctionExecutor* vlc = realcheck::Vlc(error);
        KESTROV_REQUIRE_REAL_OR_SKIP(vlc != nullptr, "libvlc not loadable: " + error);
        ASSERT_NO_FATAL_FAILURE(WriteRecording());
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&guard);
        ResourceManager::DestroyInstance();
        ResourceManager::SetSearchFolders({QStringLiteral(KESTROV_SKIN_FOLDER)});
        MakePanes(*vlc);
    }

    void TearDown() override
    {
        harness.StopAndWait();
        window.reset();
        EXPECT_TRUE(guard.refused.isEmpty()) << guard.refused.join(QLatin1Char(' ')).toStdString();
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
        ResourceManager::DestroyInstance();
        ResourceManager::SetSearchFolders({});
    }

    // 8 s of real H.264 on both cameras, the text stream the track and waves.
    void WriteRecording()
    {
        testsupport::H264Options front;
        front.seconds = kSeconds;
        testsupport::H264Options rear = front;
        rear.width = front.width / 2;
        rear.height = front.height / 2;
        rear.pattern = QStringLiteral("testsrc2");
        QString error;
        recording = files.filePath(QStringLiteral("20130507_120000_NOR.avi"));
        ASSERT_TRUE(testsupport::WritePlayableRecording(
            recording, front, rear, files.path(), &error,
            [](testsupport::AviFixtureOptions& options) { options.textChunks = TrackAndWaves(); }))
            << error.toStdString();
    }

    // As the program makes them: the player pane and its parts (channel 1,
    // channel 2, the graph), then the map; the recorder behind them.
    void MakePanes(VlcFunctionExecutor& vlc)
    {
        window = std::make_unique<MainWindowStandIn>();
        PlayerPaneParts parts = PlayerPaneParts::Defaults(vlc);
        parts.gyroscope = [this](CVideoPlayerPane& player) -> IGyroscopePane* {
            graph = new G(player.Hub());
            graph->Create(&player);
            return graph;
        };
        player = new CVideoPlayerPane(window.get(), host, harness.Hub(), ImageSource::Resources(), std::move(parts));
        player->OnInitDialog();
        player->setGeometry(0, 0, 754, 655);

        probe.SetFallback(true);
        map = new M(window.get(), harness.Hub(),
                    MapPaneServices{probe, positions.Function(), ImageSource::Resources(),
                                    QStringLiteral(KESTROV_MAP_PAGE), tiles.TileUrl(), CExplorer1::Make});
        map->Create(window.get());
        positions.slot = map;
        map->setGeometry(MapSlotRect(window->size()));
        harness.AttachRecorder();
        window->show();
    }

    QString ValueText(int axis) const
    {
        static constexpr G::Control values[] = {G::ValueX, G::ValueY, G::ValueZ};
        return graph->Label(values[axis])->text();
    }
    QString MapText(M::Control id) const { return static_cast<QLabel*>(map->ControlWidget(id))->text(); }

    // The track fix both coordinate labels show, or -1.
    int LabelledTrackFix() const
    {
        for (int i = 0; i < kSeconds; ++i) {
            const GpsFix fix = TrackFix(i);
            if (MapText(M::LatitudeValue) == Numbers::FormatFixed(fix.latitude, 6)
                && MapText(M::LongitudeValue) == Numbers::FormatFixed(fix.longitude, 6))
                return i;
        }
        return -1;
    }

    // Asks the page for its last position, one question at a time; the
    // answers are noted as they come.
    void AskForLastPosition()
    {
        if (asking)
            return;
        asking = true;
        PageOf(*map).runJavaScript(QStringLiteral("JSON.stringify(window.__lastPosition)"),
                                   [this](const QVariant& answer) {
                                       asking = false;
                                       if (answer.isValid())
                                           NoteChange(pagePositions, answer.toString());
                                   });
    }

    QTemporaryDir files;
    QString recording;
    RequestGuard guard;
    LoopbackTileServer tiles;
    testsupport::FakeNetProbe probe;
    PositionRecorder positions;
    hubtest::HubHarness harness;
    playerpanetest::FakePlayerPaneHost host;
    std::unique_ptr<MainWindowStandIn> window;
    CVideoPlayerPane* player = nullptr;
    G* graph = nullptr;
    M* map = nullptr;

    bool asking = false;
    std::vector<QString> pagePositions;  // __lastPosition, each change
};

TEST_F(PanesDuringPlaybackScreenshots, GraphAndMapFollowTheRecordingAsItPlays)
{
    ASSERT_TRUE(testsupport::RunUntil([&] { return PageShown(*map); }, 30s)) << "the map page did not load";

    harness.Load({std::make_shared<RecordingEntry>(OleDateTime(), RECORDING_NORMAL, recording,
                                                   QStringLiteral("20130507_120000_NOR.avi"))});
    std::array<std::vector<QString>, 3> values;  // each value label's texts, each change
    const auto seriesCount = [&] { return graph->GraphControl()->Series().size(); };
    const auto changes = [&](int axis) {
        const auto& texts = values[axis];
        const bool fromDash = !texts.empty() && texts.front() == QStringLiteral("-");
        return int(texts.size()) - 1 - (fromDash ? 1 : 0);
    };
    const auto fixes = [&] {
        std::vector<int> indices;
        for (const QString& position : pagePositions)
            indices.push_back(TrackIndexOf(position));
        return indices;
    };
    QElapsedTimer clock;
    clock.start();
    const bool followed = testsupport::RunUntil(
        [&] {
            for (int axis = 0; axis < 3; ++axis)
                NoteChange(values[axis], ValueText(axis));
            AskForLastPosition();
            return seriesCount() == 3 && changes(0) >= 3 && changes(1) >= 3 && changes(2) >= 3 && fixes().size() >= 3
                   && LabelledTrackFix() >= 0;
        },
        6s);
    const auto took = clock.elapsed();

    // Three series of the whole recording, each label stepping through its
    // axis's samples, the page's marker along the track in order, and the
    // labels on one of its fixes.
    EXPECT_TRUE(followed) << "after " << took << " ms";
    ASSERT_EQ(seriesCount(), 3u);
    for (const auto& series : graph->GraphControl()->Series())
        EXPECT_EQ(series->values.size(), std::size_t(kSeconds * kMotionPerSecond));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(changes(axis), 3) << "axis " << axis;
        const std::set<QString> written = AxisTexts(axis);
        for (const QString& text : values[axis])
            EXPECT_TRUE(text == QStringLiteral("-") || written.count(text))
                << "axis " << axis << ": " << text.toStdString();
    }
    const std::vector<int> track = fixes();
    EXPECT_GE(track.size(), 3u);
    for (std::size_t k = 0; k < track.size(); ++k) {
        EXPECT_GE(track[k], 0) << "not a track fix: " << pagePositions[k].toStdString();
        if (k > 0) {
            EXPECT_GT(track[k], track[k - 1]) << "out of track order";
        }
    }
    EXPECT_GE(LabelledTrackFix(), 0) << MapText(M::LatitudeValue).toStdString() << " "
                                     << MapText(M::LongitudeValue).toStdString();

    // Paused, once the tiles have faded in: two pictures alike, a fifth of a
    // second apart.
    harness.Post(VIDEO_PAUSE);
    ASSERT_TRUE(testsupport::RunUntil([&] { return ShowsMarkerOnTiles(map->GrabMapImage()); }, 30s));
    QImage previous;
    EXPECT_TRUE(testsupport::RunUntil(
        [&] {
            testsupport::RunUntil([] { return false; }, 200ms);
            const QImage now = map->grab().toImage();
            return std::exchange(previous, now) == now;
        },
        30s));
    EXPECT_NE(ValueText(0), QStringLiteral("-"));
    EXPECT_TRUE(testsupport::SaveScreenshot(*graph, QStringLiteral("graph-pane")));
    EXPECT_TRUE(testsupport::SaveScreenshot(map->grab().toImage(), QStringLiteral("map-pane")));
}

}  // namespace
