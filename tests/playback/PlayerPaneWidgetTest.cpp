// The player pane's widgets with stub parts: construction, layout, painting,
// view modes, the volume, speed and brightness controls, keys and mouse,
// flips and snapshots.

#include "PlayerPaneFixtures.h"
#include "controls/CBitmapSlider.h"
#include "controls/CButtonStyle.h"
#include "controls/CMyBitmapButton.h"
#include "controls/CMySliderControl.h"
#include "controls/CPicture.h"
#include "controls/ControlsTestSupport.h"
#include "controls/SkinSupport.h"
#include "core/resources/ResourceManager.h"
#include "hub/HubCodes.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "support/EventLoop.h"
#include "support/gui/KeyRecorder.h"
#include "support/gui/Screenshot.h"
#include "support/hub/HubHarness.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace playerpane;
using namespace playerpanetest;
using controlstest::FakeImageSource;

using PlayerPaneWidget = PlayerPaneTest;

TEST_F(PlayerPaneWidget, BuildsTheTemplateMakesThePartsInOrderAndStartsWithNothingPlaying)
{
    CVideoPlayerPane& p = Make();
    // The parts are made in this order, with both channels before the gyroscope, and nothing has
    // cleared the graph yet.
    EXPECT_EQ(stubs.made, (std::vector<std::string>{"channel1", "channel2", "gyroscope"}));
    EXPECT_EQ(stubs.channel1->parentWidget(), &p);
    EXPECT_TRUE(stubs.gyroscope->isVisible());
    EXPECT_EQ(stubs.gyroscope->ClearGraphCalls(), 0);

    // Controls of the template, by id, of the classes that draw them.
    for (int id : {PositionSlider, playerpane::SpeedSlider, playerpane::BrightnessSlider})
        EXPECT_NE(Control<CMySliderControl>(id), nullptr) << id;
    // Each id must yield a widget of the class named for it.
    for (int id : {PreviousButton, RewindButton, PlayButton, ForwardButton, NextButton, FullViewButton})
        EXPECT_NE(Control<CButtonStyle>(id), nullptr) << id;
    for (int id :
         {SpeedDefaultButton, BrightnessDefaultButton, MuteButton, FrontViewButton, RearViewButton, BothViewButton})
        EXPECT_NE(Control<CMyBitmapButton>(id), nullptr) << id;
    ASSERT_NE(Control<CBitmapSlider>(VolumeControl), nullptr);
    // The volume control carries its own id.
    EXPECT_EQ(Control<CBitmapSlider>(VolumeControl)->GetControlId(), VolumeControl);
    EXPECT_NE(Control<CPicture>(Speedometer), nullptr);
    // The trackbar exists but stays hidden, at the same 50 as the volume control.
    ASSERT_NE(Control<QSlider>(VolumeTrackbar), nullptr);
    EXPECT_FALSE(Control(VolumeTrackbar)->isVisible());
    EXPECT_EQ(Control<QSlider>(VolumeTrackbar)->value(), 50);
    EXPECT_EQ(p.findChild<QWidget*>("1148"), Control(PositionSlider));

    // Texts as the template has them; the unused labels stay hidden.
    EXPECT_EQ(Label(TimeCaption)->text(), QStringLiteral("Время записи"));
    EXPECT_EQ(Label(ElapsedLabel)->text(), "00:00");
    EXPECT_EQ(Label(SeparatorLabel)->text(), "/");
    EXPECT_EQ(Label(TotalLabel)->text(), "00:00");
    // The total is right-aligned, so its text ends at the label's right edge.
    EXPECT_TRUE(Label(TotalLabel)->alignment() & Qt::AlignRight);
    EXPECT_EQ(Label(SpeedCaption)->text(), QStringLiteral("Скорость воспроизведения"));
    EXPECT_EQ(Label(SpeedLabel)->text(), "1.00 x");
    for (int id : {UnusedLabel1, UnusedLabel2, UnusedLabel3})
        EXPECT_FALSE(Label(id)->isVisible()) << id;

    // Nothing playing: transport and position slider disabled, view mode 1
    // with the view buttons hidden, only the front channel shown.
    for (int id : {PreviousButton, RewindButton, PlayButton, ForwardButton, NextButton})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    // The position slider starts disabled, both as a widget and by the pane's own flag.
    EXPECT_FALSE(Control(PositionSlider)->isEnabled());
    EXPECT_FALSE(p.IsPlayerSliderEnabled());
    EXPECT_EQ(p.ViewMode(), 1);
    for (int id : {FrontViewButton, RearViewButton, BothViewButton})
        EXPECT_FALSE(Control(id)->isVisible()) << id;
    EXPECT_TRUE(stubs.channel1->isVisible());
    EXPECT_FALSE(stubs.channel2->isVisible());
    EXPECT_FALSE(Control(FullViewButton)->isVisible());

    // Slider settings and values.
    EXPECT_EQ(Control<CMySliderControl>(PositionSlider)->GetRangeMax(), 10000);
    // The position slider has 10000 steps, so position 0.5 becomes 5000.
    EXPECT_EQ(p.SpeedSlider().GetRangeMin(), 1);
    EXPECT_EQ(p.SpeedSlider().GetRangeMax(), 7);
    // The speed slider runs 1 to 7 and starts at 4, with the label at "1.00 x".
    EXPECT_EQ(p.SpeedSlider().GetPos(), 4);
    // Brightness and volume start at 50, and the seek step at 5.
    EXPECT_EQ(p.BrightnessSlider().GetPos(), 50);
    EXPECT_EQ(Control<CBitmapSlider>(VolumeControl)->GetPos(), 50);
    EXPECT_EQ(p.CurrentSeekStep(), 5);
    // GyroscopePane returns the stub made through the parts.
    EXPECT_EQ(p.GyroscopePane(), stubs.gyroscope);
}

TEST_F(PlayerPaneWidget, TooltipsCarryTheirStoredTexts)
{
    Make();
    const std::vector<std::pair<int, QString>> tips{
        {PreviousButton, QStringLiteral("Предыдущий файл")},
        {RewindButton, QStringLiteral("Перемотка назад")},
        {PlayButton, QStringLiteral("Воспроизведение/пауза")},
        {ForwardButton, QStringLiteral("Вперед")},
        {NextButton, QStringLiteral("Следующий файл")},
        {SpeedDefaultButton, QStringLiteral("Скорость по умолчанию")},
        {MuteButton, QStringLiteral("Режим без звука вкл./выкл.")},
        {playerpane::BrightnessSlider, QStringLiteral("Яркость")},
        {BrightnessDefaultButton, QStringLiteral("Яркость по умолчанию")},
        {playerpane::SpeedSlider, QStringLiteral("Скорость воспроизведения")},
        {FullViewButton, QStringLiteral("Полный/обычный")},
        {VolumeControl, QStringLiteral("Громкость")},
    };
    // Each tooltip must equal its stored text exactly.
    for (const auto& [id, text] : tips)
        EXPECT_EQ(Control(id)->toolTip(), text) << id;
}

TEST_F(PlayerPaneWidget, LayoutPlacesEveryControlAndPartAtEachSizeAndView)
{
    CVideoPlayerPane& p = Make({754, 655});
    struct Step {
        QSize size;
        bool maximized;
    };
    // The first two steps share 1001 × 700 and differ only in maximized, as do the next two at 754
    // × 655. The last is narrower, at 720.
    for (const Step& step : {Step{{1001, 700}, false}, Step{{1001, 700}, true}, Step{{754, 655}, true},
                             Step{{754, 655}, false}, Step{{720, 655}, false}}) {
        hub.SetMaximized(step.maximized);
        // In Qt, a resize to the current size sends no resize event, so a width one greater comes
        // first. Otherwise a change of maximized alone would lay nothing out again.
        p.resize(step.size.width() + 1, step.size.height());  // a size change each step
        p.resize(step.size);
        // The expected rectangles come from PlayerPaneLayout for the same width, height and
        // maximized flag.
        const PaneLayout layout = PlayerPaneLayout(step.size.width(), step.size.height(), step.maximized);
        for (const PlacedControl& placed : layout.controls)
            EXPECT_EQ(Control(placed.id)->geometry(), placed.rect) << placed.id << " at " << step.size.width();
        EXPECT_EQ(stubs.gyroscope->geometry(), layout.gyroscope);
        // The gyroscope is shown only when not maximized, and the full view button only when
        // maximized.
        EXPECT_EQ(stubs.gyroscope->isVisible(), !step.maximized);
        EXPECT_EQ(Control(FullViewButton)->isVisible(), step.maximized);
        // Outside mode 3 both channels take the same single-view rectangle.
        const QRect video = VideoPaneRects(step.size.width(), step.size.height(), step.maximized, false).channel1;
        EXPECT_EQ(stubs.channel1->geometry(), video);
        EXPECT_EQ(stubs.channel2->geometry(), video);
    }
    EXPECT_EQ(Control(PreviousButton)->x(), 0);  // 720 wide: the control row starts at the left edge
}

TEST_F(PlayerPaneWidget, BothChannelsShareAnOddWidthAndTheLastColumnStaysBlack)
{
    CVideoPlayerPane& p = Make({1001, 700});
    p.OnBnClickedAllChannelVideoBtn();
    // 1001 is odd: each channel gets 500 columns, 0–499 and 500–999, which leaves column 1000.
    EXPECT_EQ(stubs.channel1->geometry(), QRect(0, 0, 500, 455));
    EXPECT_EQ(stubs.channel2->geometry(), QRect(500, 0, 500, 455));
    const QImage grab = testsupport::Grab(p);
    // At the top, a middle row and the last video row (454), the channel colours meet between 499
    // and 500, and column 1000 is black.
    for (int y : {0, 200, 454}) {
        EXPECT_EQ(grab.pixel(499, y), kChannel1Colour.rgb());
        EXPECT_EQ(grab.pixel(500, y), kChannel2Colour.rgb());
        EXPECT_EQ(grab.pixel(1000, y), qRgb(0, 0, 0)) << y;
    }
}

TEST_F(PlayerPaneWidget, AResizeBeforeInitialisationPlacesNothing)
{
    // With false the pane is not initialised, so a resize lays nothing out and no part exists.
    CVideoPlayerPane& p = Make({754, 655}, false);
    p.resize(1001, 700);
    EXPECT_EQ(Control(PositionSlider)->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(Control(Speedometer)->geometry(), QRect(0, 0, 0, 0));
    EXPECT_EQ(stubs.channel1, nullptr);  // no part made yet
    // Painting a pane that was never initialised must not fail.
    EXPECT_NO_FATAL_FAILURE(testsupport::Grab(p));
}

TEST_F(PlayerPaneWidget, ViewButtonsSwitchModesChannelsAndBitmaps)
{
    CVideoPlayerPane& p = Make({754, 655});
    struct Row {
        int button;
        int mode;
        bool channel1, channel2;
        std::array<int, 3> shown;  // the three buttons' normal bitmaps
    };
    const std::vector<Row> rows{
        {RearViewButton, 2, false, true, {300, 301, 298}},
        {RearViewButton, 2, false, true, {300, 301, 298}},  // the current mode: nothing changes
        {BothViewButton, 3, true, true, {300, 302, 297}},
        {FrontViewButton, 1, true, false, {299, 302, 298}},
        {BothViewButton, 3, true, true, {300, 302, 297}},
    };
    for (const Row& row : rows) {
        // Requests before the click, compared afterwards in the row that repeats the current mode.
        const std::size_t asked = fakeImages.requests.size();
        qobject_cast<QAbstractButton*>(Control(row.button))->click();
        // Lets the click's handling finish before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(p.ViewMode(), row.mode);
        EXPECT_EQ(stubs.channel1->isVisible(), row.channel1) << row.mode;
        EXPECT_EQ(stubs.channel2->isVisible(), row.channel2) << row.mode;
        const std::array<int, 3> ids{FrontViewButton, RearViewButton, BothViewButton};
        // Each view button's shown image must be the row's listed bitmap.
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(ShownAt(ids[i]), BitmapColour(row.shown[i])) << row.mode << " button " << ids[i];
        // In mode 3 the 754-wide video area splits into two halves of 377. Modes 1 and 2 give each
        // channel the full 754 × 410.
        const QRect full(0, 0, 754, 410);
        EXPECT_EQ(stubs.channel1->geometry(), row.mode == 3 ? QRect(0, 0, 377, 410) : full);
        EXPECT_EQ(stubs.channel2->geometry(), row.mode == 3 ? QRect(377, 0, 377, 410) : full);
        // Only the second row repeats the current mode, and its click must ask for no image.
        if (&row == &rows[1]) {
            EXPECT_EQ(fakeImages.requests.size(), asked) << "the current mode's button loads nothing";
        }
    }
}

TEST_F(PlayerPaneWidget, FullViewButtonHidesItselfAndAsksTheWindowOnce)
{
    // Maximized before Make, so the full view button is shown from the start with icon 347.
    hub.SetMaximized(true);
    Make({1065, 758});
    ASSERT_TRUE(Control(FullViewButton)->isVisible());
    EXPECT_EQ(ShownAt(FullViewButton), IconColour(347));
    qobject_cast<QAbstractButton*>(Control(FullViewButton))->click();
    QCoreApplication::processEvents();
    // The button hides itself on its own click and asks the host to minimize once, on the UI
    // thread.
    EXPECT_FALSE(Control(FullViewButton)->isVisible());
    EXPECT_EQ(host.minimizeCalls, 1);
    EXPECT_TRUE(host.minimizeOnUiThread);
}

TEST_F(PlayerPaneWidget, FlipReadersFollowTheHostsOptionsNow)
{
    CVideoPlayerPane& p = Make();
    struct Row {
        bool ch1v, ch1h, ch2v, ch2h;
    };
    // Each row turns on one flag alone, then all four, so a getter that read another channel's or
    // axis's flag would fail.
    for (const Row& row :
         {Row{false, false, false, false}, Row{true, false, false, false}, Row{false, true, false, false},
          Row{false, false, true, false}, Row{false, false, false, true}, Row{true, true, true, true}}) {
        OptionRecord options;
        options.ch1VerticalFlip = row.ch1v;
        options.ch1HorizontalFlip = row.ch1h;
        options.ch2VerticalFlip = row.ch2v;
        options.ch2HorizontalFlip = row.ch2h;
        host.SetOptions(options);
        // The getters are read straight after SetOptions, with no message delivered in between.
        EXPECT_EQ(p.IsCh1VerticalFlip(), row.ch1v);
        EXPECT_EQ(p.IsCh1HorizontalFlip(), row.ch1h);
        EXPECT_EQ(p.IsCh2VerticalFlip(), row.ch2v);
        EXPECT_EQ(p.IsCh2HorizontalFlip(), row.ch2h);
    }
}

TEST_F(PlayerPaneWidget, SnapshotAsksChannelOneThenChannelTwoOnTheUiThread)
{
    CVideoPlayerPane& p = Make();
    // An empty folder is passed through as it is.
    p.TakeSnapshot("/tmp/report.png", "");
    p.TakeSnapshot("/s/x.png", "/s");
    // Two calls give four requests, front then rear for each call.
    ASSERT_EQ(stubs.snapshots.size(), 4u);
    const std::vector<std::tuple<QString, QString, QString>> expected{{"front", "/tmp/report.png", ""},
                                                                      {"rear", "/tmp/report.png", ""},
                                                                      {"front", "/s/x.png", "/s"},
                                                                      {"rear", "/s/x.png", "/s"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stubs.snapshots[i].channel, std::get<0>(expected[i]));
        EXPECT_EQ(stubs.snapshots[i].path, std::get<1>(expected[i]));
        EXPECT_EQ(stubs.snapshots[i].folder, std::get<2>(expected[i]));
        EXPECT_TRUE(stubs.snapshots[i].onUiThread);
    }
}

TEST_F(PlayerPaneWidget, KeysReachTheApplicationFilterOnceAndWorkNoControl)
{
    CVideoPlayerPane& p = Make();
    // The window must be active so that key clicks reach the focus widget.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    testsupport::KeyRecorder counter;  // the main window's key router
    // Installed on the application, so it sees each key event once, before any widget does.
    qApp->installEventFilter(&counter);
    p.SpeedSlider().setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &p.SpeedSlider());

    // Right on the speed slider reaches the filter once and leaves the slider at 4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(counter.keys, (std::vector<int>{Qt::Key_Right}));
    EXPECT_EQ(p.SpeedSlider().GetPos(), 4);
    // Q, Tab and Alt+X each leave focus on the speed slider, Tab included.
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Q, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_X, Qt::AltModifier}}) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), &p.SpeedSlider()) << key;
    }
    // Each once; QTest presses Alt by itself before X.
    EXPECT_EQ(counter.keys, (std::vector<int>{Qt::Key_Right, Qt::Key_Q, Qt::Key_Tab, Qt::Key_Alt, Qt::Key_X}));
    // The volume control would move by a key of its own; here it stays.
    Control(VolumeControl)->setFocus();
    // Left on the focused volume control posts nothing under code 20, once queued events have run.
    QTest::keyClick(Control(VolumeControl), Qt::Key_Left);
    Settle();
    EXPECT_TRUE(Payloads(20).empty());
    qApp->removeEventFilter(&counter);
}

TEST_F(PlayerPaneWidget, APressOnTheBackgroundMovesTheWindowAPressOnAControlDoesNot)
{
    CVideoPlayerPane& p = Make();
    std::vector<QWidget*> moves;
    // Window moves go to a recorder here, in place of the window.
    p.SetWindowMoveRequest([&](QWidget* widget) { moves.push_back(widget); });
    // Sends a press and then a release to target, with its local point mapped to global.
    const auto press = [&](QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    };
    press(Control(playerpane::SpeedSlider), QPoint(40, 12));
    press(Control(MuteButton), QPoint(5, 5));
    EXPECT_TRUE(moves.empty()) << "a control keeps its press";
    press(&p, QPoint(300, 412));  // the band between the video and the labels
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], &p);
    press(Label(TimeCaption), QPoint(5, 5));  // a label passes its press on to the pane
    // Of the label's press and the right-button press, exactly one moves the window, for two moves
    // in all.
    press(&p, QPoint(300, 412), Qt::RightButton);
    EXPECT_EQ(moves.size(), 2u);

    // By default the window itself follows the pointer.
    p.SetWindowMoveRequest(platform::StartWindowMove);
    // From here on StartWindowMove moves the real window, which starts at (100, 100).
    window->move(100, 100);
    const QPoint start = window->pos();
    const QPoint pointer(400, 400);
    QCursor::setPos(pointer);
    // Move events carry no single button, only the held left button. Press and release carry the
    // left button itself.
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(p.mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&p, &event);
    };
    send(QEvent::MouseButtonPress, pointer, Qt::LeftButton);
    send(QEvent::MouseMove, pointer + QPoint(15, 7), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pointer + QPoint(15, 7), Qt::NoButton);
    // The window moves by the pointer's offset, 15 across and 7 down.
    EXPECT_EQ(window->pos(), start + QPoint(15, 7));
}

// The program's skin, as the viewer shows it.
class PlayerPaneScreenshots : public PlayerPaneWidget {
protected:
    // Installs the program's skin for the fixture's lifetime.
    controlstest::ScopedSkinModule skin;

    // Builds the pane initialised over the program's own resources.
    CVideoPlayerPane& MakeSkinned(QSize size) { return Make(size, true, &ImageSource::Resources()); }
};

TEST_F(PlayerPaneScreenshots, NormalViewPaintsBandBackgroundLabelsAndTheEmptySpeedometer)
{
    CVideoPlayerPane& p = MakeSkinned({754, 655});
    const QImage grab = testsupport::Grab(p);
    ASSERT_EQ(grab.size(), QSize(754, 655));

    // The video area is channel 1's; the band under it black.
    EXPECT_EQ(grab.pixel(377, 200), kChannel1Colour.rgb());
    // Rows 410 to 439, just under the 410-high video area, are checked at columns that avoid the
    // labels.
    for (int y = 410; y < 440; ++y)
        for (int x : {0, 5, 95, 200, 500, 753})  // beside the labels
            ASSERT_EQ(grab.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;

    // The control row is bitmap 107 stretched across the width, where no
    // control stands: left of the transport buttons and right of the
    // speedometer.
    const QImage band = ResourceManager::GetInstance().GetBitmap(107);
    ASSERT_FALSE(band.isNull());
    // The expected band is filled with magenta first, so any pixel the stretch left unpainted
    // would differ. Then bitmap 107 is stretched to 754 × 55.
    QImage expected(754, 55, QImage::Format_RGB32);
    expected.fill(Qt::magenta);
    {
        QPainter painter(&expected);
        gdi::Stretch(painter, expected.rect(), band, band.rect());
    }
    // The band's 55 rows start at 600, which is 655 − 55. Only columns at the two edges are
    // compared.
    for (int y = 0; y < 55; ++y)
        for (int x : {0, 8, 16, 745, 753})
            ASSERT_EQ(grab.pixel(x, 600 + y), expected.pixel(x, y)) << x << "," << 600 + y;

    // Labels: light grey text on black. The glyphs are smoothed, so their
    // pixels are greys up to the text colour, which narrowed faces only
    // approach.
    for (int id : {TimeCaption, ElapsedLabel, TotalLabel, SpeedCaption, SpeedLabel}) {
        // Every pixel in each label must be a grey no brighter than 200, the text colour, and each
        // label's brightest must reach at least 175.
        const QRect r = Label(id)->geometry();
        // The bottom-right corner holds no glyph and must be black.
        EXPECT_EQ(grab.pixel(r.bottomRight()), qRgb(0, 0, 0)) << id;
        int brightest = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb pixel = grab.pixel(x, y);
                ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && qRed(pixel) <= 200)
                    << id << " at " << x << "," << y;
                brightest = std::max(brightest, qRed(pixel));
            }
        EXPECT_GE(brightest, 175) << id;
    }
    EXPECT_EQ(Label(SpeedLabel)->palette().color(QPalette::WindowText), QColor(200, 200, 200));
    // The speed label fills its own background.
    EXPECT_TRUE(Label(SpeedLabel)->autoFillBackground());

    // The empty speedometer at (cx + 600, H - 45), its white keyed out.
    const QImage speedometer = ComposeSpeedometer(SpeedometerImages::Load(ImageSource::Resources()), QString());
    // The speedometer sits at y 610, which is 655 − 45, and is 124 × 38.
    ASSERT_EQ(Control(Speedometer)->geometry(), QRect(617, 610, 124, 38));
    int compared = 0;
    // Only the composed image's non-white pixels are compared, since white is keyed out in the
    // pane.
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 124; ++x)
            if (speedometer.pixel(x, y) != qRgb(255, 255, 255)) {
                ASSERT_EQ(grab.pixel(617 + x, 610 + y), speedometer.pixel(x, y)) << x << "," << y;
                ++compared;
            }
    // More than half of the 4712 pixels must have been compared, so the check rests on more than a
    // few pixels.
    EXPECT_GT(compared, 124 * 38 / 2);

    // For the picture: the view buttons shown, both channels side by side.
    for (int id : {FrontViewButton, RearViewButton, BothViewButton})
        Control(id)->show();
    p.OnBnClickedAllChannelVideoBtn();
    EXPECT_TRUE(testsupport::SaveScreenshot(p, "player-pane-layout"));
}

TEST_F(PlayerPaneScreenshots, MaximizedViewMovesTheControlsDownAndShowsTheFullViewButton)
{
    hub.SetMaximized(true);
    CVideoPlayerPane& p = MakeSkinned({1065, 758});
    const QImage grab = testsupport::Grab(p);
    EXPECT_FALSE(stubs.gyroscope->isVisible());
    // Maximized at 1065 × 758, the video takes 1065 × 653 and the gyroscope is hidden.
    EXPECT_EQ(stubs.channel1->geometry(), QRect(0, 0, 1065, 653));
    // Rows 653 to 677 below the video must be black at these columns.
    for (int y = 653; y < 678; ++y)
        for (int x : {0, 200, 1064})  // beside the labels
            ASSERT_EQ(grab.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    ASSERT_TRUE(Control(FullViewButton)->isVisible());
    // The full view button is 32 × 32 at (1020, 718).
    ASSERT_EQ(Control(FullViewButton)->geometry(), QRect(1020, 718, 32, 32));
    // The icon's own pixels differ from the background behind it.
    const QImage icon = ResourceManager::GetInstance().GetIcon(347);
    ASSERT_FALSE(icon.isNull());
    int drawn = 0;
    // An opaque icon pixel counts when the grab shows exactly its colour at full alpha.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255 && grab.pixel(1020 + x, 718 + y) == (icon.pixel(x, y) | 0xFF000000u))
                ++drawn;
    // More than 50 such pixels, so the icon and not only the background was drawn.
    EXPECT_GT(drawn, 50);
    EXPECT_TRUE(testsupport::SaveScreenshot(p, "player-pane-maximized"));
}

}  // namespace
