/*
 * Tests VideoFrameSink and VideoSurface without libvlc. OutputDriver stands in for one libvlc
 * video output and calls the sink's static Format, Lock, Unlock, Display and Cleanup callbacks in
 * libvlc's order. The tests cover outputs appearing and vanishing during painting, size limits and
 * negotiation, holding back publication, a Display that never blocks on the UI thread,
 * letterboxing into 16:9, the device-pixel painted size, and destroying the surface mid-stream.
 * Several tests drive the sink from a second thread while the test thread paints, as libvlc would.
 */
#include "playback/VideoSurface.h"
#include "platform/ThreadSanitizerQt.h"
#include "playback/VideoFrameSink.h"
#include "support/ChildWatch.h"

#include <QApplication>
#include <QPixmap>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

KESTROV_TSAN_IGNORE_QT_INTERNALS()

namespace {

using testsupport::WaitUntil;

// Drives one output of a sink the way libvlc does.
class OutputDriver {
public:
    // opaque is passed to Format by address and kept as a member, so every later callback and
    // Cleanup receive whatever value Format left in it.
    OutputDriver(VideoFrameSink& sink, unsigned width, unsigned height) : width(width), height(height)
    {
        opaque = &sink;
        // The driver offers I420 and expects the sink to answer RV32 in one plane of 4 bytes per
        // pixel. width and height are passed by address, so the members end up holding the
        // negotiated size, not the offered one.
        char chroma[5] = "I420";
        unsigned pitches[3] = {}, lines[3] = {};
        buffers = VideoFrameSink::Format(&opaque, chroma, &this->width, &this->height, pitches, lines);
        EXPECT_EQ(std::string(chroma, 4), "RV32");
        EXPECT_EQ(pitches[0], this->width * 4);
        EXPECT_EQ(lines[0], this->height);
    }
    ~OutputDriver() { Close(); }
    void Close()
    {
        // Cleanup runs only for an output that Format accepted. Zeroing buffers keeps the
        // destructor from cleaning up again after an explicit Close.
        if (buffers)
            VideoFrameSink::Cleanup(opaque);
        buffers = 0;
    }
    // A frame of one colour; libvlc unlocks before or after displaying.
    void Show(QRgb colour, bool unlockFirst = true)
    {
        void* planes[3] = {};
        void* picture = VideoFrameSink::Lock(opaque, planes);
        auto* pixels = static_cast<quint32*>(planes[0]);
        // Filling width * height pixels assumes the pitch is width * 4, as the constructor checks.
        std::fill(pixels, pixels + width * height, colour);
        // unlockFirst chooses whether Unlock comes before or after Display, since the sink must
        // handle both orders.
        if (unlockFirst)
            VideoFrameSink::Unlock(opaque, picture, planes);
        VideoFrameSink::Display(opaque, picture);
        if (!unlockFirst)
            VideoFrameSink::Unlock(opaque, picture, planes);
    }
    // A frame whose every pixel is colourAt(x, y).
    void Paint(const std::function<QRgb(int x, int y)>& colourAt)
    {
        void* planes[3] = {};
        void* picture = VideoFrameSink::Lock(opaque, planes);
        auto* pixels = static_cast<quint32*>(planes[0]);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x)
                pixels[y * width + x] = colourAt(int(x), int(y));
        VideoFrameSink::Unlock(opaque, picture, planes);
        VideoFrameSink::Display(opaque, picture);
    }
    // A picture that is locked and unlocked but never shown.
    void Drop()
    {
        void* planes[3] = {};
        void* picture = VideoFrameSink::Lock(opaque, planes);
        // No Display follows, so this picture is neither counted nor shown.
        VideoFrameSink::Unlock(opaque, picture, planes);
    }

    unsigned width, height;
    // Format's result: 0 when the sink refused the output, 1 when it accepted it.
    unsigned buffers = 0;

private:
    void* opaque;
};

// Opaque ARGB values, so they compare equal to grabbed pixels.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

QRgb ShownAt(QWidget& widget, int x, int y)
{
    // grab renders the widget offscreen, so the widget need not be shown.
    return widget.grab().toImage().pixel(x, y);
}

TEST(FrameSink, OutputsComeAndGoWhileFramesAreShown)
{
    VideoFrameSink sink;
    VideoSurface surface(sink);
    surface.resize(640, 360);
    surface.show();
    std::atomic<bool> done{false};
    std::thread libvlc([&] {
        {
            // An output created and closed at once must leave no trace before the real ones open.
            OutputDriver probe(sink, 320, 194);
        }  // a decoder tried and dropped
        OutputDriver front(sink, 320, 194);
        OutputDriver rear(sink, 320, 194);
        EXPECT_EQ(sink.OutputsAlive(), 2);
        for (int i = 0; i < 50; ++i) {
            // Unlock order alternates between front and rear on each pass. The rear also drops one
            // picture per pass.
            front.Show(kRed, i % 2 == 0);
            rear.Drop();
            rear.Show(kBlue, i % 2 != 0);
        }
        front.Close();
        for (int i = 0; i < 50; ++i)
            rear.Show(kGreen);
        done = true;
    });
    // Paint while the outputs change under the surface.
    while (!done)
        surface.grab();
    // Meanwhile the test thread grabs the surface in a loop, painting while outputs open, drop and
    // close.
    libvlc.join();
    EXPECT_EQ(sink.OutputsAlive(), 0);
    // Dropped pictures are not counted: 50 front plus 50 + 50 rear frames give 150.
    EXPECT_EQ(sink.FrameCount(), 150u);
    EXPECT_EQ(ShownAt(surface, 320, 180), kGreen);
    const VideoFrameSink::Latest latest = sink.LatestFrame();
    ASSERT_TRUE(latest.frame);
    // The latest frame keeps its output's 320x194 size even after every output is closed.
    EXPECT_EQ(latest.frame->size(), QSize(320, 194));
}

TEST(FrameSink, RefusesSizesOutOfRange)
{
    VideoFrameSink sink;
    // Zero and 8193 are refused in either dimension. The largest output accepted below is 8192
    // wide.
    const QSize refused[] = {{0, 180}, {320, 0}, {8193, 180}, {320, 8193}};
    for (QSize size : refused) {
        void* opaque = &sink;
        char chroma[5] = "I420";
        unsigned width = size.width(), height = size.height(), pitches[3] = {}, lines[3] = {};
        EXPECT_EQ(VideoFrameSink::Format(&opaque, chroma, &width, &height, pitches, lines), 0u);
        // A refused output leaves opaque pointing at the sink.
        EXPECT_EQ(opaque, &sink);
    }
    EXPECT_EQ(sink.OutputsAlive(), 0);
    OutputDriver largest(sink, 8192, 16);
    EXPECT_EQ(largest.buffers, 1u);
}

// The size a new output is given: the padded offer without a target, else
// the target, both even.
TEST(FrameSink, NegotiatesTheTargetSize)
{
    struct Case {
        QSize offer, target, given;
    };
    // With no target the offer is kept. A target larger than the offer is still used (1280x738 to
    // 1920x1080). Odd sizes round down to even (555x313 to 554x312), 1x1 is raised to 2x2, and
    // 9000 is clamped to 8192.
    const Case cases[] = {
        {{1920, 1088}, {}, {1920, 1088}},       {{1920, 1088}, {960, 540}, {960, 540}},
        {{1920, 1088}, {555, 313}, {554, 312}}, {{1280, 738}, {1920, 1080}, {1920, 1080}},
        {{320, 194}, {1, 1}, {2, 2}},           {{320, 194}, {9000, 100}, {8192, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offer.width() << "x" << c.offer.height() << " to " << c.target.width()
                                        << "x" << c.target.height());
        EXPECT_EQ(VideoFrameSink::NegotiateSize(c.offer, c.target), c.given);
        VideoFrameSink sink;
        sink.SetTargetSize(c.target);
        void* opaque = &sink;
        char chroma[5] = "I420";
        unsigned width = c.offer.width(), height = c.offer.height(), pitches[3] = {}, lines[3] = {};
        ASSERT_EQ(VideoFrameSink::Format(&opaque, chroma, &width, &height, pitches, lines), 1u);
        EXPECT_EQ(QSize(width, height), c.given);
        EXPECT_EQ(pitches[0], width * 4);
        EXPECT_EQ(lines[0], height);
        EXPECT_EQ(sink.NegotiatedSize(), c.given);
        EXPECT_FALSE(sink.NeedsNewOutput());
        // Another target wants another output while this one lives.
        sink.SetTargetSize(c.given + QSize(2, 2));
        EXPECT_TRUE(sink.NeedsNewOutput());
        VideoFrameSink::Cleanup(opaque);
        // After Cleanup no output is left to replace, so a mismatched target asks for nothing.
        EXPECT_FALSE(sink.NeedsNewOutput()) << "no output left to replace";
    }
}

// Held, the sink publishes nothing of the outputs it has; once released it
// publishes the first frame of a newer output, or any frame after the
// timeout.
TEST(FrameSink, HeldUntilANewerOutputOrTheTimeout)
{
    VideoFrameSink sink;
    std::vector<QRgb> published;
    sink.SetPublishObserver([&](const QImage& frame) { published.push_back(frame.pixel(0, 0)); });
    {
        OutputDriver front(sink, 64, 36);
        sink.Hold();
        front.Show(kRed);
        // Outputs created before ReleaseOnNextOutput count as older and cannot end the hold.
        OutputDriver alsoOld(sink, 64, 36);  // made before the release: older
        sink.ReleaseOnNextOutput(std::chrono::minutes(1));
        front.Show(kRed);
        alsoOld.Show(kRed);
        // Held frames are not counted either, not only kept from the observer.
        EXPECT_EQ(sink.FrameCount(), 0u);
        EXPECT_TRUE(sink.Held());
        OutputDriver rear(sink, 64, 36);
        // The first frame of an output created after the release publishes and ends the hold.
        rear.Show(kBlue);
        EXPECT_FALSE(sink.Held());
        front.Show(kGreen);  // released: anything is shown again
    }
    EXPECT_EQ(published, (std::vector<QRgb>{kBlue, kGreen}));

    published.clear();
    OutputDriver old(sink, 64, 36);
    sink.Hold();
    // With a 30 ms timeout, red arrives before it and is held. Green comes after the 40 ms sleep
    // and is published.
    sink.ReleaseOnNextOutput(std::chrono::milliseconds(30));
    old.Show(kRed);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    old.Show(kGreen);
    EXPECT_EQ(published, std::vector<QRgb>{kGreen});

    // Without a release nothing is published, whatever the outputs.
    published.clear();
    sink.Hold();
    // After Hold with no release, even an output created later publishes nothing.
    OutputDriver later(sink, 64, 36);
    later.Show(kBlue);
    old.Show(kBlue);
    EXPECT_TRUE(published.empty());
    // The observer captures published, which is destroyed before sink.
    sink.SetPublishObserver({});
}

TEST(FrameSink, DisplayNeverWaitsForTheUiThread)
{
    VideoFrameSink sink;
    VideoSurface surface(sink);
    surface.resize(320, 180);
    surface.show();
    std::latch finished(1);
    std::thread libvlc([&] {
        OutputDriver output(sink, 64, 36);
        for (int i = 0; i < 200; ++i)
            output.Show(i % 2 ? kRed : kBlue);
        output.Close();
        finished.count_down();
    });
    // The UI thread is held until all frames are through.
    finished.wait();
    libvlc.join();
    EXPECT_EQ(sink.FrameCount(), 200u);
    EXPECT_TRUE(sink.FirstFrameTime().has_value());

    // One repaint is queued until the painter takes the frame.
    int requests = 0;
    sink.SetRepaintRequest([&] { ++requests; });
    OutputDriver output(sink, 64, 36);
    for (int i = 0; i < 10; ++i)
        output.Show(kRed);
    // Ten frames before RepaintTaken raise a single request. The next frame after it raises one
    // more.
    EXPECT_EQ(requests, 1);
    sink.RepaintTaken();
    output.Show(kRed);
    EXPECT_EQ(requests, 2);
    output.Close();
    sink.SetRepaintRequest({});
}

TEST(VideoSurface, LetterboxesIntoSixteenByNine)
{
    VideoFrameSink sink;
    VideoSurface surface(sink);
    OutputDriver output(sink, 320, 194);
    output.Show(kRed);
    struct Case {
        QSize widget;
        QRect picture;
    };
    const Case cases[] = {
        {{640, 360}, {0, 0, 640, 360}}, {{400, 400}, {0, 87, 400, 225}}, {{1000, 360}, {180, 0, 640, 360}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widget.width() << "x" << c.widget.height());
        EXPECT_EQ(VideoSurface::PictureRect(c.widget), c.picture);
        surface.resize(c.widget);
        const QImage shown = surface.grab().toImage();
        const QRect r = c.picture;
        for (QPoint inside : {r.topLeft(), r.bottomRight(), r.center()})
            EXPECT_EQ(shown.pixel(inside), kRed) << inside.x() << "," << inside.y();
        for (QPoint outside : {r.topLeft() - QPoint(1, 1), r.bottomRight() + QPoint(1, 1)}) {
            // Points just outside the picture are checked only where they fall inside the widget,
            // as for 640x360 where the picture fills it.
            if (shown.rect().contains(outside)) {
                EXPECT_EQ(shown.pixel(outside), kBlack) << outside.x() << "," << outside.y();
            }
        }
    }
    output.Close();
}

// The size a pane asks libvlc for: its picture rectangle in device pixels,
// both even.
TEST(VideoSurface, PaintedSizeIsThePictureInDevicePixels)
{
    struct Case {
        QSize widget;
        qreal ratio;
        QSize painted;
    };
    // 500x300 has a 500x281 picture, made even as 500x280. 385x468 gives 385x216, then 384x216. At
    // ratio 2, 770x433 becomes 1540x866. 1x1 has a picture 0 high, giving an empty size.
    const Case cases[] = {
        {{640, 360}, 1, {640, 360}},
        {{500, 300}, 1, {500, 280}},
        {{385, 468}, 1, {384, 216}},
        {{770, 468}, 2, {1540, 866}},
        {{1, 1}, 1, {}},
        {{0, 0}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widget.width() << "x" << c.widget.height() << " at " << c.ratio);
        EXPECT_EQ(VideoSurface::PaintedSize(c.widget, c.ratio), c.painted);
    }
}

// Pixel for pixel: a frame of the painted size goes to the screen as it
// comes, centred in the picture rectangle; the line the even size leaves is
// black. A frame of another size (an output made before a resize) fills the
// rectangle, scaled.
TEST(VideoSurface, AFrameOfThePaintedSizeIsCopiedAsItComes)
{
    VideoFrameSink sink;
    VideoSurface surface(sink);
    surface.resize(500, 300);
    const QRect picture = VideoSurface::PictureRect(surface.size());
    // (300 - 281) / 2 = 9 rows of black above a picture 281 high.
    ASSERT_EQ(picture, QRect(0, 9, 500, 281));
    const QSize painted = VideoSurface::PaintedSize(surface.size(), 1);
    sink.SetTargetSize(painted);
    OutputDriver output(sink, 640, 360);
    // The sink answers an offer of 640x360 with the target size.
    ASSERT_EQ(QSize(output.width, output.height), QSize(500, 280));
    // A checkerboard of single pixels, which any scaling would blur.
    output.Paint([](int x, int y) { return (x + y) % 2 ? kRed : kBlue; });
    const QImage shown = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const VideoFrameSink::Latest latest = sink.LatestFrame();
    ASSERT_TRUE(latest.frame);
    EXPECT_EQ(shown.copy(QRect(0, 9, 500, 280)), *latest.frame);
    for (int x : {0, 250, 499}) {
        EXPECT_EQ(shown.pixel(x, 8), kBlack);
        // The even 280-row frame covers rows 9 to 288, so row 289 of the 281-row picture stays
        // black.
        EXPECT_EQ(shown.pixel(x, 289), kBlack) << "the line the even height leaves";
    }
    output.Close();

    // With the target cleared, this output keeps its offered 250x140, which differs from the
    // painted size.
    sink.SetTargetSize({});
    OutputDriver older(sink, 250, 140);
    older.Show(kGreen);
    const QImage scaled = surface.grab().toImage();
    for (QPoint inside : {picture.topLeft(), picture.bottomRight(), picture.center()})
        EXPECT_EQ(scaled.pixel(inside), kGreen) << inside.x() << "," << inside.y();
    older.Close();
}

TEST(VideoSurface, BlackBeforeTheFirstFrameAndAfterClear)
{
    VideoFrameSink sink;
    VideoSurface surface(sink);
    surface.resize(320, 180);
    EXPECT_EQ(ShownAt(surface, 160, 90), kBlack);
    OutputDriver output(sink, 320, 180);
    output.Show(kBlue);
    EXPECT_EQ(ShownAt(surface, 160, 90), kBlue);
    // Clear blanks the surface only until the next frame arrives.
    surface.Clear();
    EXPECT_EQ(ShownAt(surface, 160, 90), kBlack);
    output.Show(kGreen);
    EXPECT_EQ(ShownAt(surface, 160, 90), kGreen);
    output.Close();
}

TEST(VideoSurface, DestroyedMidStream)
{
    VideoFrameSink sink;
    auto surface = std::make_unique<VideoSurface>(sink);
    surface->resize(320, 180);
    surface->show();
    std::atomic<bool> stop{false};
    std::atomic<int> shown{0};
    std::thread libvlc([&] {
        OutputDriver output(sink, 320, 180);
        while (!stop) {
            output.Show(kRed);
            ++shown;
        }
    });
    ASSERT_TRUE(WaitUntil([&] { return shown > 20; }, 5000));
    // The surface is destroyed while the other thread keeps displaying. At least 20 further frames
    // must then go through without a surface.
    surface.reset();
    const int before = shown;
    ASSERT_TRUE(WaitUntil([&] { return shown > before + 20; }, 5000));
    stop = true;
    libvlc.join();
    // Lets events posted to the destroyed surface be processed before the output count is checked.
    QApplication::processEvents();
    EXPECT_EQ(sink.OutputsAlive(), 0);
}

}  // namespace
