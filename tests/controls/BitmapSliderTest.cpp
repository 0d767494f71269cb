/*
 * Drives a CBitmapSlider through synthetic mouse and key events over fake skin images, then checks
 * the position it keeps, the (control id, position) pairs it emits and the pixels it paints; the
 * mapping between positions and pixels is also checked on its own. Each fixture test calls Build
 * first, which registers the background 107 and the channel images 186 (empty) and 185 (filled)
 * and loads them. positionChanging reports moves while a press lasts, and positionChanged reports
 * the position when the press ends or a reporting key arrives.
 */
#include "ControlsTestSupport.h"
#include "controls/CBitmapSlider.h"

#include <QSignalSpy>

using namespace controlstest;

namespace {

const QColor kKey(255, 0, 255);
const QColor kEmpty(80, 80, 80);
const QColor kFilled(255, 165, 0);

// A slider of `width` over a green parent: background a gradient, channels
// body-coloured on rows 5-14 with key rows above and below.
class BitmapSliderTest : public ::testing::Test {
protected:
    // Both channel images are width × 20 with key rows 0–4 and 15–19, so only rows 5–14 show
    // channel colour; a failed load records a fatal failure and leaves Build early.
    void Build(int width)
    {
        images.AddBitmap(107, Gradient(QSize(300, 60)));
        images.AddBitmap(186, Banded(QSize(width, 20), kKey, kEmpty, 5, 15));
        images.AddBitmap(185, Banded(QSize(width, 20), kKey, kFilled, 5, 15));
        slider = std::make_unique<CBitmapSlider>(&parent, images);
        slider->SetControlId(32782);
        ASSERT_TRUE(slider->LoadChannelBitmaps());
        parent.show();
    }

    using Signal = std::pair<int, int>;
    // Flattens each recorded signal into its two int arguments, so a whole sequence compares with
    // one EXPECT_EQ.
    static std::vector<Signal> Received(QSignalSpy& spy)
    {
        std::vector<Signal> result;
        for (const auto& args : spy)
            result.push_back({args.at(0).toInt(), args.at(1).toInt()});
        return result;
    }

    GreenParent parent{QSize(300, 60)};
    FakeImageSource images;
    std::unique_ptr<CBitmapSlider> slider;
};

}  // namespace

TEST(SliderMappingTest, PositionAndPixel)
{
    struct Case {
        SliderMapping m;
        int pos, pixel;  // PosToPixel(pos) = pixel
        int x, posAtX;   // PixelToPos(x) = posAtX
    };
    // With margins 5 and 5, a width of 200 leaves 190 pixels for 100 positions, so 50 maps to 5 +
    // 95 = 100 and back. x 4 lies one pixel left of the margin, and -100 / 190 truncates to 0.
    // With an empty range, or a usable length of zero or below, pixels map back to rangeMin, and
    // positions map to marginLeft, or to 0 when the width is 0.
    const Case cases[] = {
        {{200, 0, 0, 0, 100}, 25, 50, 50, 25}, {{200, 5, 5, 0, 100}, 50, 100, 100, 50},
        {{200, 5, 5, 0, 100}, 0, 5, 4, 0},      // truncated toward zero
        {{200, 5, 5, 50, 50}, 50, 5, 120, 50},  // empty range: no division by zero
        {{10, 5, 5, 0, 100}, 40, 5, 7, 0},      // no usable length
        {{0, 5, 5, 20, 100}, 60, 0, 3, 20},     // before the images: negative length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m.width << " " << c.m.marginLeft << " " << c.m.rangeMin);
        EXPECT_EQ(PosToPixel(c.m, c.pos), c.pixel);
        EXPECT_EQ(PixelToPos(c.m, c.x), c.posAtX);
    }
}

TEST_F(BitmapSliderTest, ClickSetsPositionAndReleaseReportsIt)
{
    Build(200);
    QSignalSpy changing(slider.get(), &CBitmapSlider::positionChanging);
    QSignalSpy changed(slider.get(), &CBitmapSlider::positionChanged);
    // x 50 of 200 gives position 25; the press reports it as changing, and only the release
    // reports it as changed.
    Press(*slider, QPoint(50, 10));
    EXPECT_EQ(slider->GetPos(), 25);
    EXPECT_EQ(Received(changing), (std::vector<Signal>{{32782, 25}}));
    EXPECT_TRUE(changed.isEmpty());
    Release(*slider, QPoint(50, 10));
    EXPECT_EQ(Received(changed), (std::vector<Signal>{{32782, 25}}));
}

TEST_F(BitmapSliderTest, DragStopsAtTheEnds)
{
    Build(200);
    QSignalSpy changing(slider.get(), &CBitmapSlider::positionChanging);
    Press(*slider, QPoint(100, 10));
    // x 400 lies past the right end and clamps to 100; the next move beyond the end emits nothing
    // because the position does not change.
    Move(*slider, QPoint(400, 10));
    EXPECT_EQ(slider->GetPos(), 100);
    Move(*slider, QPoint(500, 10));  // already at the end: nothing new
    Move(*slider, QPoint(-50, 10));
    EXPECT_EQ(slider->GetPos(), 0);
    EXPECT_EQ(Received(changing), (std::vector<Signal>{{32782, 50}, {32782, 100}, {32782, 0}}));
}

TEST_F(BitmapSliderTest, PressOnThePositionsPixelChangesNothing)
{
    Build(200);
    slider->SetPos(30);
    QSignalSpy changing(slider.get(), &CBitmapSlider::positionChanging);
    QSignalSpy changed(slider.get(), &CBitmapSlider::positionChanged);
    // Pressing on the current position's own pixel emits no positionChanging, yet the release
    // still reports the unchanged position.
    Press(*slider, QPoint(slider->PosToPixel(30), 10));
    EXPECT_TRUE(changing.isEmpty());
    Release(*slider, QPoint(slider->PosToPixel(30), 10));
    EXPECT_EQ(Received(changed), (std::vector<Signal>{{32782, 30}}));
}

TEST_F(BitmapSliderTest, KeysReportThePositionAndMoveNothing)
{
    Build(200);
    slider->SetPos(40);
    QSignalSpy changed(slider.get(), &CBitmapSlider::positionChanged);
    // Right, its auto-repeat and a bare Shift each report the current position without moving it,
    // while Tab, Backtab and Alt+X report nothing.
    Key(*slider, Qt::Key_Right);
    Key(*slider, Qt::Key_Right, Qt::NoModifier, true);
    Key(*slider, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(Received(changed), (std::vector<Signal>{{32782, 40}, {32782, 40}, {32782, 40}}));
    changed.clear();
    Key(*slider, Qt::Key_Tab);
    Key(*slider, Qt::Key_Backtab, Qt::ShiftModifier);
    Key(*slider, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(slider->GetPos(), 40);
}

TEST_F(BitmapSliderTest, SetPosKeepsWithinTheRange)
{
    Build(200);
    slider->SetPos(150);
    EXPECT_EQ(slider->GetPos(), 100);
    slider->SetPos(-5);
    EXPECT_EQ(slider->GetPos(), 0);
}

TEST_F(BitmapSliderTest, HiddenMidPressEndsThePressOnce)
{
    Build(200);
    QSignalSpy changing(slider.get(), &CBitmapSlider::positionChanging);
    QSignalSpy changed(slider.get(), &CBitmapSlider::positionChanged);
    Press(*slider, QPoint(50, 10));
    // Hiding ends the press and reports 25 at once; the later move and release belong to no press,
    // so they neither move the slider nor emit again.
    slider->hide();
    EXPECT_EQ(Received(changed), (std::vector<Signal>{{32782, 25}}));
    slider->show();
    Move(*slider, QPoint(150, 10));
    Release(*slider, QPoint(150, 10));
    EXPECT_EQ(slider->GetPos(), 25);
    EXPECT_EQ(changing.size(), 1);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(BitmapSliderTest, DrawsFilledUpToThePositionOverTheBackground)
{
    Build(80);
    slider->move(10, 20);
    slider->SetPos(25);
    slider->update();
    const QImage shown = Grab(parent);
    const auto at = [&](int x, int y) { return shown.pixel(10 + x, 20 + y); };
    // With 80 pixels, position 25 of 100 fills the first 20 columns, so column 19 is filled and
    // column 20 is empty.
    EXPECT_EQ(at(0, 10), kFilled.rgb());
    EXPECT_EQ(at(19, 10), kFilled.rgb());
    EXPECT_EQ(at(20, 10), kEmpty.rgb());
    EXPECT_EQ(at(79, 10), kEmpty.rgb());
    // Key-coloured pixels of the channel let the background image 107 show, read at an offset of
    // (50, 13) from the slider's own pixel.
    for (const QPoint key : {QPoint(0, 0), QPoint(10, 2), QPoint(40, 17), QPoint(73, 19)})
        EXPECT_EQ(at(key.x(), key.y()), GradientAt(50 + key.x(), 13 + key.y())) << key.x() << "," << key.y();
}

TEST(BitmapSliderLoadTest, StopsAtTheFirstMissingImage)
{
    GreenParent parent;
    FakeImageSource noBackground;
    // Only 186 is given, so the first request, 107, fails and no further image is asked for; the
    // size set before the load is left alone.
    noBackground.AddBitmap(186, Flat(QSize(70, 21), kKey));
    CBitmapSlider first(&parent, noBackground);
    first.resize(33, 7);
    EXPECT_FALSE(first.LoadChannelBitmaps());
    EXPECT_EQ(noBackground.BitmapRequests(), std::vector<int>{107});
    EXPECT_EQ(first.size(), QSize(33, 7));

    // A later load without 185 releases the channel: only the background is drawn.
    FakeImageSource images;
    images.AddBitmap(107, Flat(QSize(200, 60), Qt::blue));
    images.AddBitmap(186, Banded(QSize(70, 21), kKey, kEmpty, 5, 15));
    images.AddBitmap(185, Banded(QSize(70, 21), kKey, kFilled, 5, 15));
    CBitmapSlider second(&parent, images);
    ASSERT_TRUE(second.LoadChannelBitmaps());
    parent.show();
    EXPECT_EQ(Grab(parent).pixel(60, 10), kEmpty.rgb());
    FakeImageSource without185;
    without185.AddBitmap(107, Flat(QSize(200, 60), Qt::blue));
    without185.AddBitmap(186, Banded(QSize(70, 21), kKey, kEmpty, 5, 15));
    // The fake returns a null image for 185, and that makes this load fail.
    EXPECT_FALSE(second.LoadChannelBitmaps(without185.Bitmap(107), without185.Bitmap(186), without185.Bitmap(185)));
    EXPECT_EQ(Grab(parent).pixel(60, 10), QColor(Qt::blue).rgb());
}
