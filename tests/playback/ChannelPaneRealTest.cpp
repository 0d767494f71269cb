// Both channel panes on the real libvlc and the H.264 recordings of
// ChannelFixtures, driven through the hub as the viewer drives them.

#include "ChannelPaneFixtures.h"
#include "LogCapture.h"
#include "RealComponents.h"

#include "controls/SkinSupport.h"
#include "core/Common.h"
#include "hub/HubCodes.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "playback/ChannelLogo.h"
#include "support/ChannelFixtures.h"
#include "support/ChildWatch.h"
#include "support/gui/Screenshot.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <QPaintEvent>

#include <algorithm>
#include <map>
#include <random>

namespace {

using realcheck::Colour;
using realcheck::Describe;
using realcheck::FrameCode;
using realcheck::FramesApart;
using realcheck::Is;
using testsupport::ChannelFixture;
using testsupport::WaitUntil;
using namespace std::chrono_literals;

const testing::Environment* const keepPluginsLoaded =
    testing::AddGlobalTestEnvironment(new realcheck::KeepPluginsLoaded);

// An entry as discovery makes it: the metadata comes with message 12.
std::shared_ptr<RecordingEntry> Recording(char name)
{
    const QString path = ChannelFixture(name);
    return std::make_shared<RecordingEntry>(OleDateTime(), RECORDING_NORMAL, path, path.section('/', -1));
}

// What the front shows while stopped: the pane's black, the whole logo
// stretched over it.
QImage StretchedLogo(QSize size)
{
    const QImage logo = ImageSource::Resources().Bitmap(CFirstChannelVideoPane::kLogoBitmap);
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    gdi::Stretch(painter, expected.rect(), logo, logo.rect());
    return expected;
}

QRgb Centre(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Fixture S's bands all black: no picture.
bool Black(const QImage& frame)
{
    const std::array<int, 8> greys = realcheck::BandGreys(frame);
    return std::all_of(greys.begin(), greys.end(), [](int grey) { return grey < 30; });
}

// The 40x40 box's centre in a frame, in the corner the flips put it.
QPoint BoxCentre(const QImage& frame, bool bottom = false, bool right = false)
{
    const int x = frame.width() * 20 / 320;
    const int y = frame.height() * 20 / 180;
    return {right ? frame.width() - 1 - x : x, bottom ? frame.height() - 1 - y : y};
}

class RealChannels : public testing::Test {
protected:
    void SetUp() override
    {
        KESTROV_REQUIRE_REAL_OR_SKIP(testsupport::ChannelFixturesPresent(),
                                     "no channel recordings (is ffmpeg installed?)");
        KESTROV_REQUIRE_LIBVLC(loaded);
        vlc = loaded;
    }

    channeltest::ChannelPanes& Make(QSize size = {640, 360}, const ImageSource* images = nullptr)
    {
        channeltest::ChannelPanes::Options options;
        options.paneSize = size;
        options.images = images;
        options.loader = ApplicationHub::DefaultMetadataLoader();
        panes.reset();
        panes = std::make_unique<channeltest::ChannelPanes>(*vlc, options);
        return *panes;
    }

    // Waits (turning the event loop) until the sink publishes a frame whose
    // centre has the colour.
    static bool WaitForColour(VideoFrameSink& sink, Colour colour, int timeoutMs = 5000)
    {
        return WaitUntil(
            [&] {
                const VideoFrameSink::Latest latest = sink.LatestFrame();
                return latest.frame && Is(Centre(*latest.frame), colour);
            },
            timeoutMs);
    }

    // Fixture A playing in both channels, then paused.
    static void PlayAndPause(channeltest::ChannelPanes& p)
    {
        p.harness.Load({Recording('A')});
        ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Red));
        ASSERT_TRUE(WaitForColour(p.rear->Sink(), Colour::Blue));
        p.harness.Post(VIDEO_PAUSE);
        ASSERT_TRUE(p.harness.Drain());
    }

    // A recording whose rear has chosen its track and shows it.
    static void PlayBoth(channeltest::ChannelPanes& p, char name)
    {
        p.harness.Load({Recording(name)});
        ASSERT_TRUE(WaitUntil([&] { return p.rear->TrackSelected() && p.rear->Sink().FrameCount() > 5; }, 5000));
    }

    static QImage Latest(VideoFrameSink& sink)
    {
        const VideoFrameSink::Latest latest = sink.LatestFrame();
        return latest.frame ? *latest.frame : QImage();
    }

    std::vector<hubtest::Delivery> Recorded()
    {
        std::vector<hubtest::Delivery> recorded;
        for (const hubtest::Delivery& d : panes->harness.GetJournal().Entries())
            if (d.listener == hubtest::HubHarness::kRecorder && d.code != hubtest::HubHarness::kDrainMark
                && d.code != VIDEO_FRAME_POSITION_CHANGED)
                recorded.push_back(d);
        return recorded;
    }
    std::vector<int> CodesWithoutPositions()
    {
        std::vector<int> codes;
        for (const hubtest::Delivery& d : Recorded())
            codes.push_back(d.code);
        return codes;
    }

    VlcFunctionExecutor* vlc = nullptr;
    std::unique_ptr<channeltest::ChannelPanes> panes;
};

TEST_F(RealChannels, BothCamerasPlayFromTheLoadBatch)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    std::atomic<int> frontPictureInRear{0};
    p.rear->Sink().SetPublishObserver([&](const QImage& frame) {
        if (!Is(Centre(frame), Colour::Blue) && !Is(Centre(frame), Colour::Magenta))
            ++frontPictureInRear;
    });
    p.harness.Load({Recording('A'), Recording('C')});
    // The rear's thread is kept busy while its player starts: the front's
    // track plays there until the track choice, which comes late.
    PlayerTasks& tasks = p.rear->Tasks();
    tasks.Queue(tasks.Current(), [](std::uint64_t) { std::this_thread::sleep_for(400ms); });
    ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Red)) << "no red front frame";
    ASSERT_TRUE(WaitForColour(p.rear->Sink(), Colour::Blue)) << "no blue rear frame within 5 s";
    const QImage front = Latest(p.front->Sink());
    const QImage rear = Latest(p.rear->Sink());
    EXPECT_TRUE(Is(front.pixel(BoxCentre(front)), Colour::White)) << Describe(front.pixel(BoxCentre(front)));
    EXPECT_TRUE(Is(rear.pixel(BoxCentre(rear)), Colour::Yellow)) << Describe(rear.pixel(BoxCentre(rear)));
    ASSERT_TRUE(p.harness.WaitForCode(CHANGE_VIDEO_BRIGHTNESS));
    const std::vector<int> codes = CodesWithoutPositions();
    const std::vector<int> expected{SET_VIDEO_FILES,         VIDEO_FILES_OPENED, SET_CURRENT_VIDEO_INDEX,
                                    SET_CURRENT_VIDEO_MEDIA, NEW_VIDEO_PLAY,     CREATE_VIDEO_METADATA,
                                    VIDEO_METADATA_CREATED,  VIDEO_PLAY_STARTED, CHANGE_VIDEO_BRIGHTNESS};
    ASSERT_GE(codes.size(), expected.size());
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + expected.size()), expected);
    EXPECT_FLOAT_EQ(Recorded()[8].payload.brightness, 1.0f);
    // The rear has no audio output at all (libvlc answers -1); the front plays
    // at its volume.
    EXPECT_EQ(vlc->Functions().libvlc_audio_get_volume(p.rear->CurrentPlayer()), -1);
    EXPECT_EQ(vlc->Functions().libvlc_audio_get_volume(p.front->CurrentPlayer()), 50);

    // A rate set once carries over to the next recording in both channels.
    p.harness.Post(CHANGE_VIDEO_SPEED, channeltest::With(&MessageParam::rate, 2.0f));
    p.harness.Select(1);
    ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Cyan));
    ASSERT_TRUE(WaitForColour(p.rear->Sink(), Colour::Magenta));
    EXPECT_FLOAT_EQ(vlc->Functions().libvlc_media_player_get_rate(p.front->CurrentPlayer()), 2.0f);
    EXPECT_FLOAT_EQ(vlc->Functions().libvlc_media_player_get_rate(p.rear->CurrentPlayer()), 2.0f);
    EXPECT_EQ(vlc->Functions().libvlc_audio_get_volume(p.rear->CurrentPlayer()), -1) << "silent after its stop";
    EXPECT_EQ(frontPictureInRear, 0) << "the rear published a picture of the front camera";
    p.rear->Sink().SetPublishObserver({});
}

TEST_F(RealChannels, FlipsTurnTheirChannel)
{
    {
        channeltest::ChannelPanes& p = Make();
        p.Make();
        p.harness.Load({Recording('A')});
        ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Red));
        QImage front = Latest(p.front->Sink());
        EXPECT_TRUE(Is(front.pixel(BoxCentre(front)), Colour::White));
        // Read at the next load.
        p.host.ch1Vertical = true;
        p.harness.Select(0);
        EXPECT_TRUE(WaitUntil(
            [&] {
                const QImage frame = Latest(p.front->Sink());
                return !frame.isNull() && Is(frame.pixel(BoxCentre(frame, true, false)), Colour::White)
                       && Is(frame.pixel(BoxCentre(frame)), Colour::Red);
            },
            5000))
            << "no box at the bottom left";
    }
    channeltest::ChannelPanes& p = Make();
    p.host.ch2Vertical = true;
    p.host.ch2Horizontal = true;
    p.Make();
    p.harness.Load({Recording('A')});
    ASSERT_TRUE(WaitForColour(p.rear->Sink(), Colour::Blue));
    const QImage rear = Latest(p.rear->Sink());
    EXPECT_TRUE(Is(rear.pixel(BoxCentre(rear, true, true)), Colour::Yellow))
        << Describe(rear.pixel(BoxCentre(rear, true, true)));
    EXPECT_TRUE(Is(rear.pixel(BoxCentre(rear)), Colour::Blue)) << Describe(rear.pixel(BoxCentre(rear)));
    const QImage front = Latest(p.front->Sink());
    EXPECT_TRUE(Is(front.pixel(BoxCentre(front)), Colour::White)) << "the front keeps its own flips";
}

// Each channel asks libvlc for its picture at the size it paints: the frame
// is the decoded picture scaled once, and the surface copies it to the
// screen as it is.
TEST_F(RealChannels, FramesComeAtThePaintedSizeAndAreShownAsTheyCome)
{
    channeltest::ChannelPanes& p = Make({500, 300});
    p.Make();
    ASSERT_NO_FATAL_FAILURE(PlayAndPause(p));
    QTest::qWait(300);
    struct Expected {
        ChannelPane* pane;
        Colour picture, box;
    };
    for (const Expected& e :
         {Expected{p.front.get(), Colour::Red, Colour::White}, Expected{p.rear.get(), Colour::Blue, Colour::Yellow}}) {
        SCOPED_TRACE(e.pane == p.front.get() ? "front" : "rear");
        EXPECT_EQ(e.pane->Sink().NegotiatedSize(), QSize(500, 280));
        const QImage frame = Latest(e.pane->Sink());
        ASSERT_EQ(frame.size(), QSize(500, 280));
        EXPECT_TRUE(Is(Centre(frame), e.picture)) << Describe(Centre(frame));
        EXPECT_TRUE(Is(frame.pixel(BoxCentre(frame)), e.box)) << Describe(frame.pixel(BoxCentre(frame)));
        // Picture rectangle (0, 9, 500, 281): the frame at its top, as it is.
        const QImage shown = testsupport::Grab(*e.pane->Surface()).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.copy(QRect(0, 9, 500, 280)), frame);
    }
}

// A resize gives each channel frames of its new painted size once it has
// settled: the last picture stays meanwhile, no black frame comes, the place
// in the file is kept and the two stay in step. Nothing else is asked of the
// hub or logged.
TEST_F(RealChannels, AResizeGivesFramesOfTheNewSizeAndKeepsThePicture)
{
    channeltest::ChannelPanes& p = Make({640, 360});
    p.Make();
    struct Shown {
        QSize size;
        int code;
        bool black;
    };
    std::mutex mutex;
    std::vector<Shown> front, rear;
    const auto record = [&](std::vector<Shown>& into) {
        return [&](const QImage& frame) {
            std::lock_guard lock(mutex);
            into.push_back({frame.size(), FrameCode(frame), Black(frame)});
        };
    };
    p.front->Sink().SetPublishObserver(record(front));
    p.rear->Sink().SetPublishObserver(record(rear));
    p.harness.Load({Recording('S')});
    // The rear's first picture of its own track is its next key frame, shown
    // early: it is in step once that is due.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return p.rear->TrackSelected() && p.rear->Sink().FrameCount() > 5
                   && std::abs(FramesApart(FrameCode(Latest(p.front->Sink())), FrameCode(Latest(p.rear->Sink())))) <= 2;
        },
        5000));
    EXPECT_EQ(p.front->Sink().NegotiatedSize(), QSize(640, 360));
    EXPECT_EQ(p.rear->Sink().NegotiatedSize(), QSize(640, 360));

    LogCapture log;
    p.harness.ClearJournal();
    p.front->resize(320, 180);
    p.rear->resize(320, 180);
    const auto resized = [&](ChannelPane& pane) { return Latest(pane.Sink()).size() == QSize(320, 180); };
    ASSERT_TRUE(WaitUntil([&] { return resized(*p.front) && resized(*p.rear); }, 3000));
    QTest::qWait(500);
    p.front->Sink().SetPublishObserver({});
    p.rear->Sink().SetPublishObserver({});
    EXPECT_LE(std::abs(FramesApart(FrameCode(Latest(p.front->Sink())), FrameCode(Latest(p.rear->Sink())))), 2);
    EXPECT_TRUE(CodesWithoutPositions().empty());
    EXPECT_TRUE(log.Lines().filter("Set Track").isEmpty());

    std::lock_guard lock(mutex);
    for (const std::vector<Shown>* shown : {&front, &rear}) {
        SCOPED_TRACE(shown == &front ? "front" : "rear");
        const auto turn =
            std::find_if(shown->begin(), shown->end(), [](const Shown& s) { return s.size == QSize(320, 180); });
        ASSERT_NE(turn, shown->begin());
        ASSERT_NE(turn, shown->end());
        for (const Shown& s : *shown) {
            EXPECT_FALSE(s.black);
            EXPECT_TRUE(s.size == QSize(640, 360) || s.size == QSize(320, 180))
                << s.size.width() << "x" << s.size.height();
        }
        // The new output starts where the old one stopped, give or take the
        // frames the change took.
        const int gap = FramesApart(std::prev(turn)->code, turn->code);
        EXPECT_GE(gap, -2);
        EXPECT_LE(gap, 15);
        EXPECT_TRUE(std::all_of(turn, shown->end(), [](const Shown& s) { return s.size == QSize(320, 180); }));
    }
}

// Out of view a channel decodes nothing new; back in view it shows the
// picture due then within a second and stays in step. The rear pauses; the
// front drops its video while its sound, its positions and its clock go on.
TEST_F(RealChannels, AChannelOutOfViewComesBackInStep)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    ASSERT_NO_FATAL_FAILURE(PlayBoth(p, 'S'));
    const auto apart = [&] {
        return std::abs(FramesApart(FrameCode(Latest(p.front->Sink())), FrameCode(Latest(p.rear->Sink()))));
    };
    const auto staysInStep = [&] {
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(100);
            EXPECT_LE(apart(), 2) << "at " << i * 100 << " ms";
        }
    };
    struct Case {
        ChannelPane* pane;
        std::function<bool()> outOfView;
    };
    const Case cases[] = {
        {p.rear.get(),
         [&] { return p.rear->Resting() && vlc->libvlc_media_player_is_playing(p.rear->CurrentPlayer()) == 0; }},
        {p.front.get(), [&] { return p.front->Resting(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane == p.front.get() ? "front" : "rear");
        c.pane->setVisible(false);
        ASSERT_TRUE(WaitUntil(c.outOfView, 3000));
        QTest::qWait(200);
        const std::uint64_t displayed = c.pane->Sink().DisplayedCount();
        const int code = FrameCode(Latest(c.pane->Sink()));
        const int positions = p.harness.CountOf(VIDEO_FRAME_POSITION_CHANGED);
        QTest::qWait(1500);
        // Nothing decoded: the front shows nothing, the paused rear only its
        // paused picture again.
        EXPECT_EQ(FrameCode(Latest(c.pane->Sink())), code) << "a new picture out of view";
        if (c.pane == p.front.get()) {
            EXPECT_EQ(c.pane->Sink().DisplayedCount(), displayed) << "a frame out of view";
        }
        EXPECT_GT(p.harness.CountOf(VIDEO_FRAME_POSITION_CHANGED), positions) << "the front plays on";
        ASSERT_GT(apart(), 10) << "out of view, the picture stood still";
        c.pane->setVisible(true);
        EXPECT_TRUE(WaitUntil([&] { return apart() <= 2; }, 1000))
            << "in step a second after coming into view: " << apart() << " frames apart";
        staysInStep();
    }

    // Paused meanwhile: back in view at the front's paused picture.
    p.rear->setVisible(false);
    ASSERT_TRUE(WaitUntil([&] { return p.rear->Resting(); }, 3000));
    p.harness.Post(VIDEO_PAUSE);
    ASSERT_TRUE(p.harness.Drain());
    QTest::qWait(500);
    p.rear->setVisible(true);
    EXPECT_TRUE(WaitUntil([&] { return apart() <= 2; }, 1000)) << apart() << " frames apart";
    QTest::qWait(300);
    EXPECT_LE(apart(), 2);
    EXPECT_EQ(vlc->libvlc_media_player_is_playing(p.rear->CurrentPlayer()), 0);
}

// A brightness away from neutral shows in both channels; back at the neutral
// one (where the filter is switched off: libvlc cannot tell whether it runs,
// FrontUpdate.TheAdjustFilterRunsOnlyAwayFromTheNeutralBrightness shows the
// calls) the picture is as encoded; no switch loses the picture or the place.
TEST_F(RealChannels, BrightnessShowsAndTheNeutralOneRunsNoFilter)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    std::atomic<int> blackFrames{0};
    for (ChannelPane* pane : {static_cast<ChannelPane*>(p.front.get()), static_cast<ChannelPane*>(p.rear.get())})
        pane->Sink().SetPublishObserver([&](const QImage& frame) {
            if (Black(frame))
                ++blackFrames;
        });
    ASSERT_NO_FATAL_FAILURE(PlayBoth(p, 'S'));
    // The darkest band: dark grey (64) as encoded, lighter when brightened.
    const auto darkest = [&](ChannelPane& pane) {
        const std::array<int, 8> greys = realcheck::BandGreys(Latest(pane.Sink()));
        return *std::min_element(greys.begin(), greys.end());
    };
    struct Step {
        float brightness;
        bool brighter;
    };
    for (const Step step : {Step{1.5f, true}, Step{1.0f, false}, Step{0.5f, false}, Step{1.0f, false}}) {
        SCOPED_TRACE(step.brightness);
        const int positions = p.harness.CountOf(VIDEO_FRAME_POSITION_CHANGED);
        p.harness.Post(CHANGE_VIDEO_BRIGHTNESS, channeltest::With(&MessageParam::brightness, step.brightness));
        ASSERT_TRUE(p.harness.Drain());
        const auto shows = [&](ChannelPane& pane) {
            const int least = darkest(pane);
            return step.brighter ? least > 150 : step.brightness < 1.0f ? least < 45 : least > 45 && least < 100;
        };
        EXPECT_TRUE(WaitUntil([&] { return shows(*p.front) && shows(*p.rear); }, 2000))
            << darkest(*p.front) << " " << darkest(*p.rear);
        EXPECT_TRUE(p.harness.WaitForCode(VIDEO_FRAME_POSITION_CHANGED, positions + 2)) << "the front plays on";
    }
    EXPECT_EQ(blackFrames, 0);
    p.front->Sink().SetPublishObserver({});
    p.rear->Sink().SetPublishObserver({});
}

// A frame costs one repaint of its own surface's rectangle on the UI thread:
// no other widget paints and nothing is laid out while both channels play.
TEST_F(RealChannels, AFrameRepaintsItsSurfaceAlone)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    ASSERT_NO_FATAL_FAILURE(PlayBoth(p, 'S'));
    QTest::qWait(500);
    class Counter : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                ++paints[watched];
                const auto* widget = static_cast<QWidget*>(watched);
                if (static_cast<QPaintEvent*>(event)->rect() != widget->rect())
                    ++partial;
            }
            if (event->type() == QEvent::LayoutRequest)
                ++layouts;
            return false;
        }
        std::map<QObject*, int> paints;
        int partial = 0;
        int layouts = 0;
    } counter;
    p.window.installEventFilter(&counter);
    for (QWidget* widget : p.window.findChildren<QWidget*>())
        widget->installEventFilter(&counter);
    const std::uint64_t frontFrames = p.front->Sink().FrameCount();
    const std::uint64_t rearFrames = p.rear->Sink().FrameCount();
    QTest::qWait(1000);
    for (QWidget* widget : p.window.findChildren<QWidget*>())
        widget->removeEventFilter(&counter);
    p.window.removeEventFilter(&counter);
    const int frontPaints = counter.paints[p.front->Surface()];
    const int rearPaints = counter.paints[p.rear->Surface()];
    EXPECT_GT(frontPaints, 10);
    EXPECT_GT(rearPaints, 10);
    EXPECT_LE(frontPaints, int(p.front->Sink().FrameCount() - frontFrames) + 1);
    EXPECT_LE(rearPaints, int(p.rear->Sink().FrameCount() - rearFrames) + 1);
    EXPECT_EQ(counter.partial, 0);
    EXPECT_EQ(counter.layouts, 0);
    counter.paints.erase(p.front->Surface());
    counter.paints.erase(p.rear->Surface());
    for (const auto& [widget, count] : counter.paints)
        EXPECT_EQ(count, 0) << widget->objectName().toStdString() << " " << widget->metaObject()->className();
}

// A one-camera recording between two: each end advances once, the rear
// stops and stays black while the front plays it; the last end stops at
// the first recording with the logo.
TEST_F(RealChannels, OneCameraRecordingBetweenTwo)
{
    controlstest::ScopedSkinModule skin;
    channeltest::ChannelPanes& p = Make({640, 360}, &ImageSource::Resources());
    p.Make();
    p.harness.Load({Recording('A'), Recording('B'), Recording('C')});
    ASSERT_TRUE(p.harness.WaitForCode(VIDEO_NEXT, 1, 10s));
    ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Green));
    EXPECT_EQ(vlc->libvlc_media_player_is_playing(p.rear->CurrentPlayer()), 0);
    const std::uint64_t rearFrames = p.rear->Sink().FrameCount();
    QTest::qWait(1000);
    EXPECT_EQ(p.rear->Sink().FrameCount(), rearFrames);
    const QImage rearShown = testsupport::Grab(*p.rear->Surface());
    EXPECT_TRUE(Is(Centre(rearShown), Colour::Black)) << Describe(Centre(rearShown));

    ASSERT_TRUE(p.harness.WaitForCode(VIDEO_STOP, 1, 15s));
    ASSERT_TRUE(p.harness.Drain());
    QTest::qWait(300);
    std::vector<int> ends;
    for (const hubtest::Delivery& d : Recorded())
        if (d.code == VIDEO_END_REACHED || d.code == SET_CURRENT_VIDEO_INDEX || d.code == SET_CURRENT_VIDEO_MEDIA
            || d.code == VIDEO_NEXT || d.code == VIDEO_STOP)
            ends.push_back(d.code == SET_CURRENT_VIDEO_INDEX ? 100 + d.payload.index : d.code);
    // The load's 10 (0) and 11, then A's end, B's end, C's end.
    EXPECT_EQ(ends, (std::vector<int>{100, SET_CURRENT_VIDEO_MEDIA, VIDEO_END_REACHED, 101, SET_CURRENT_VIDEO_MEDIA,
                                      VIDEO_NEXT, VIDEO_END_REACHED, 102, SET_CURRENT_VIDEO_MEDIA, VIDEO_NEXT,
                                      VIDEO_END_REACHED, 100, SET_CURRENT_VIDEO_MEDIA, VIDEO_STOP}));
    EXPECT_EQ(p.Hub().GetCurrentIndex(), 0u);
    EXPECT_EQ(vlc->libvlc_media_player_is_playing(p.front->CurrentPlayer()), 0);
    EXPECT_TRUE(p.front->Logo()->isVisible());
    ASSERT_FALSE(ImageSource::Resources().Bitmap(CFirstChannelVideoPane::kLogoBitmap).isNull());
    EXPECT_EQ(testsupport::Grab(*p.front), StretchedLogo(p.front->size()));
}

TEST_F(RealChannels, EmptyFileStopsWithABoxThenTheNextPlays)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    p.harness.Load({Recording('Z'), Recording('A')});
    ASSERT_TRUE(p.harness.WaitForCode(VIDEO_STOP, 1, 10s));
    ASSERT_TRUE(p.harness.Drain());
    EXPECT_EQ(CodesWithoutPositions(),
              (std::vector<int>{SET_VIDEO_FILES, VIDEO_FILES_OPENED, SET_CURRENT_VIDEO_INDEX, SET_CURRENT_VIDEO_MEDIA,
                                NEW_VIDEO_PLAY, CREATE_VIDEO_METADATA, VIDEO_METADATA_CREATED, VIDEO_STOP}));
    const std::vector<RecordingNotifier::Box> boxes = p.notifier.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, RecordingNotifier::Kind::Posted);
    EXPECT_EQ(boxes[0].text, Common::GetResourceString(5001) + "\n" + ChannelFixture('Z'));
    EXPECT_TRUE(p.front->Logo()->isVisible());
    EXPECT_EQ(p.Hub().GetVideoFiles().size(), 2u);

    p.harness.Select(1, VIDEO_NEXT);
    ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Red));
    EXPECT_EQ(p.notifier.Count(), 1u);
}

TEST_F(RealChannels, RearWithoutFramesStaysBlack)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    p.harness.Load({Recording('R')});
    ASSERT_TRUE(WaitForColour(p.front->Sink(), Colour::Red));
    ASSERT_TRUE(WaitUntil([&] { return p.rear->TrackSelected(); }, 5000));
    QTest::qWait(700);
    EXPECT_EQ(p.rear->Sink().FrameCount(), 0u);
    EXPECT_TRUE(Is(Centre(testsupport::Grab(*p.rear->Surface())), Colour::Black));
    EXPECT_EQ(p.notifier.Count(), 0u);
}

// The rear opens and picks its track while the worker stops or reloads it:
// neither waits for the other.
TEST_F(RealChannels, StopsDuringTheRearsTrackChoiceNeverDeadlock)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    std::mt19937 random(20240614);
    hubtest::Watchdog watchdog("fifty loads with a stop during the rear's track choice", 60s);
    const int interrupts[] = {VIDEO_STOP, VIDEO_PREVIOUS, VIDEO_METADATA_CREATED};
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const int opened = p.harness.CountOf(VIDEO_METADATA_CREATED);
        if (round == 0)
            p.harness.Load({Recording('A')});
        else
            p.harness.Select(0);
        ASSERT_TRUE(p.harness.WaitForCode(VIDEO_METADATA_CREATED, opened + 1, 10s));
        QTest::qWait(static_cast<int>(random() % 51));
        p.harness.Post(interrupts[round % 3]);
        ASSERT_TRUE(p.harness.Drain(10s));
    }
}

// At the video's own size while the panes paint it smaller; a channel out of
// view brings its picture to the front's first.
TEST_F(RealChannels, SnapshotsOfBothCameras)
{
    QTemporaryDir folder;
    channeltest::ChannelPanes& p = Make({160, 90});
    p.Make();
    ASSERT_NO_FATAL_FAILURE(PlayAndPause(p));
    ASSERT_TRUE(WaitUntil([&] { return vlc->libvlc_media_player_is_playing(p.front->CurrentPlayer()) == 0; }, 2000));
    p.harness.Post(CAPTURE_VIDEO_SNAPSHOT, channeltest::Snapshot(folder.path() + "/x.png", QString()));
    ASSERT_TRUE(p.harness.Drain());
    struct Expected {
        const char* name;
        Colour picture, box;
    };
    for (const Expected& e : {Expected{"x(Track1).png", Colour::Red, Colour::White},
                              Expected{"x(Track2).png", Colour::Blue, Colour::Yellow}}) {
        SCOPED_TRACE(e.name);
        const QImage image(folder.path() + "/" + e.name);
        ASSERT_FALSE(image.isNull()) << "no complete PNG";
        EXPECT_EQ(image.size(), QSize(320, 180));
        EXPECT_TRUE(Is(Centre(image), e.picture)) << Describe(Centre(image));
        EXPECT_TRUE(Is(image.pixel(20, 20), e.box)) << Describe(image.pixel(20, 20));
    }
    EXPECT_EQ(p.notifier.Count(), 0u) << "no folder, no box";
    EXPECT_EQ(Latest(p.front->Sink()).size(), QSize(160, 90));

    ASSERT_NO_FATAL_FAILURE(PlayBoth(p, 'S'));
    for (ChannelPane* hidden : {static_cast<ChannelPane*>(p.rear.get()), static_cast<ChannelPane*>(p.front.get())}) {
        SCOPED_TRACE(hidden == p.front.get() ? "front out of view" : "rear out of view");
        if (hidden == p.front.get()) {
            // On again after the rear's snapshot.
            p.harness.Post(VIDEO_PLAY);
            ASSERT_TRUE(p.harness.Drain());
        }
        hidden->setVisible(false);
        QTest::qWait(1500);
        p.harness.Post(VIDEO_PAUSE);
        ASSERT_TRUE(p.harness.Drain());
        QTest::qWait(300);
        const QString name = hidden == p.front.get() ? "front" : "rear";
        p.harness.Post(CAPTURE_VIDEO_SNAPSHOT, channeltest::Snapshot(folder.path() + "/" + name + ".png", QString()));
        ASSERT_TRUE(p.harness.Drain());
        const QImage front(folder.path() + "/" + name + "(Track1).png");
        const QImage rear(folder.path() + "/" + name + "(Track2).png");
        ASSERT_FALSE(front.isNull());
        ASSERT_FALSE(rear.isNull());
        EXPECT_EQ(front.size(), QSize(320, 180));
        EXPECT_EQ(rear.size(), QSize(320, 180));
        // Paused one after the other through the hub, the two stop within
        // a few frames of each other.
        EXPECT_LE(std::abs(FramesApart(FrameCode(front), FrameCode(rear))), 3)
            << FrameCode(front) << " " << FrameCode(rear);
        hidden->setVisible(true);
    }

    // The report's snapshots on the UI thread while the worker replaces the
    // front's player again and again.
    for (int i = 0; i < 20; ++i) {
        p.harness.Select(0);
        const QString path = folder.path() + QString("/report%1.png").arg(i);
        p.front->CaptureSnapshot(path, QString());
        p.rear->CaptureSnapshot(path, QString());
        QTest::qWait(static_cast<int>(i % 4) * 10);
    }
    ASSERT_TRUE(p.harness.Drain(10s));
}

TEST_F(RealChannels, DeletedWhilePlaying)
{
    channeltest::ChannelPanes& p = Make();
    p.Make();
    p.harness.Load({Recording('A')});
    ASSERT_TRUE(WaitForColour(p.rear->Sink(), Colour::Blue));
    p.harness.StopAndWait();
    hubtest::Watchdog watchdog("deleting playing panes", 10s);
    p.front.reset();
    p.rear.reset();
}

class ChannelPanesScreenshots : public RealChannels {};

TEST_F(ChannelPanesScreenshots, BothCamerasSideBySideThenTheLogo)
{
    controlstest::ScopedSkinModule skin;
    channeltest::ChannelPanes& p = Make({640, 360}, &ImageSource::Resources());
    p.Make();
    p.harness.Load({Recording('D')});
    ASSERT_TRUE(WaitUntil([&] { return p.rear->TrackSelected() && p.rear->Sink().FrameCount() > 10; }, 5000));
    p.harness.Post(VIDEO_PAUSE);
    ASSERT_TRUE(p.harness.Drain());
    QTest::qWait(200);
    const QImage both = testsupport::Grab(p.window);
    ASSERT_EQ(both.size(), QSize(1280, 360));
    // testsrc2 in front and smptebars behind fill their pictures.
    for (QPoint at : {QPoint(320, 180), QPoint(960, 180), QPoint(960, 40)})
        EXPECT_FALSE(Is(both.pixel(at), Colour::Black)) << at.x() << "," << at.y();
    EXPECT_TRUE(testsupport::SaveScreenshot(both, "channel-panes"));

    p.harness.Post(VIDEO_STOP);
    ASSERT_TRUE(p.harness.Drain());
    QTest::qWait(100);
    const QImage logo = testsupport::Grab(*p.front);
    ASSERT_EQ(logo.size(), QSize(640, 360));
    EXPECT_TRUE(p.front->Logo()->isVisible());
    EXPECT_EQ(logo, StretchedLogo(logo.size()));
    EXPECT_TRUE(testsupport::SaveScreenshot(logo, "channel-pane-logo"));
}

}  // namespace
