/*
 * Pure helpers behind the player pane's controls. They turn slider positions into playback rate,
 * brightness and seek targets on a position slider of kSliderRange units. They format the elapsed
 * time and the speed, compose the speedometer picture from digit bitmaps, and place every control
 * for a given pane size. None keeps state: SpeedText gives the text that SpeedDigitPlacements and
 * ComposeSpeedometer expect, and RowsFor is shared by the layout and the video rects so both agree
 * on where the video ends.
 */
#include "playback/PlayerPaneLogic.h"

#include "controls/ImageSource.h"
#include "core/Numbers.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace playerpane {

namespace {

// Indexed by speed slider position: position 4 plays at 1.0, position 0 at 0.0.
constexpr std::array<float, 8> kRates{0.0f, 0.1f, 0.25f, 0.5f, 1.0f, 1.25f, 1.5f, 2.0f};

// Near the end neither step button moves: one page of the position slider.
constexpr int kNearEndMargin = 100;

constexpr float kShownSpeedFloor = 4.0f;
// The cap keeps the speed text at most five characters ("999.9"), the longest SpeedDigitPlacements
// places by column.
constexpr double kHighestSpeed = 999.9;

constexpr gdi::ColorRef kWhite = gdi::Rgb(255, 255, 255);

}  // namespace

float RateForSpeedPosition(int position)
{
    // Out-of-range positions take the nearest end: -3 gives 0.0, 10 gives 2.0.
    return kRates[std::size_t(std::clamp(position, 0, int(kRates.size()) - 1))];
}

QString SpeedLabelText(float rate)
{
    return Numbers::FormatFixed(rate, 2) + QStringLiteral(" x");
}

float BrightnessForPosition(int position)
{
    // Position 50 gives 1.0, 100 gives 2.0, 0 gives 0.0.
    return float(position / 50.0);
}

std::optional<int> SeekStepUnits(bool paused, int duration, int totalFrames, int seekStepSeconds)
{
    if (duration <= 0)
        return std::nullopt;
    std::int64_t step = 0;
    // Paused, one step is one frame: kSliderRange split over the frame count. Playing, it is
    // seekStepSeconds times the per-second share, truncated before the multiplication. A duration
    // longer than kSliderRange gives a share of 0, which the clamp below raises to 1 unit; the
    // same clamp caps a step longer than the whole slider.
    if (paused) {
        if (totalFrames <= 0)
            return std::nullopt;
        step = kSliderRange / totalFrames;
    } else {
        step = std::int64_t(kSliderRange / duration) * seekStepSeconds;
    }
    return int(std::clamp<std::int64_t>(step, 1, kSliderRange));
}

std::optional<float> SeekTarget(int sliderPosition, int stepUnits, bool forward)
{
    // Within one slider page of the end no step is taken in either direction, backwards included.
    if (sliderPosition + kNearEndMargin >= kSliderRange)
        return std::nullopt;
    const int target = forward ? sliderPosition + stepUnits : sliderPosition - stepUnits;
    // A step past either end is clamped, so stepping back from near the start lands on 0.
    return std::clamp(float(target / double(kSliderRange)), 0.0f, 1.0f);
}

float ClampPosition(float position)
{
    // std::clamp lets NaN through, since every comparison with it is false, so it is caught first.
    if (std::isnan(position))
        return 0.0f;
    return std::clamp(position, 0.0f, 1.0f);
}

int SliderValueFromPosition(float position)
{
    return int(ClampPosition(position) * float(kSliderRange));
}

std::int64_t ElapsedSeconds(int duration, float position)
{
    // Truncates toward zero: 125 seconds at position 0.5 gives 62.
    return std::int64_t(float(duration) * ClampPosition(position));
}

QString FormatMinutesSeconds(std::int64_t seconds)
{
    // Hours drop out: 3725 seconds gives minutes 62 - 60 = 2 and rest 5, shown as "02:05".
    const std::int64_t minutes = seconds / 60 - 60 * (seconds / 3600);
    const std::int64_t rest = seconds - 60 * (seconds / 60);
    // "%.2d": at least two digits, the sign before them.
    const auto twoDigits = [](std::int64_t value) {
        const QString digits = Numbers::FormatInt(value < 0 ? -value : value).rightJustified(2, QLatin1Char('0'));
        return value < 0 ? QLatin1Char('-') + digits : digits;
    };
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
}

QString SpeedText(double speed)
{
    // Infinite and NaN speeds, and any speed up to the floor, show as 0.0.
    double shown = std::isfinite(speed) && speed > kShownSpeedFloor ? speed : 0.0;
    shown = std::min(shown, kHighestSpeed);
    return Numbers::FormatFixed(shown, 1);
}

std::vector<DigitPlacement> SpeedDigitPlacements(const QString& text)
{
    // x of each character before the point, by the text's length.
    static constexpr int kOnes = 43, kTens = 32, kHundreds = 21, kTenths = 60;
    const auto xFor = [](qsizetype length, qsizetype i) {
        switch (length) {
        case 3: return kOnes;
        case 4: return i == 0 ? kTens : kOnes;
        case 5: return i == 0 ? kHundreds : i == 1 ? kTens : kOnes;
        default: return 0;
        }
    };
    std::vector<DigitPlacement> placements;
    const qsizetype n = text.size();
    // The loop stops before the last character, and the second-to-last index, normally the point,
    // takes the last character, the tenths digit. So "57.3" places 5 at kTens, 7 at kOnes and 3 at
    // kTenths, and the point itself is drawn separately. Non-digits such as a minus sign are
    // skipped; texts not 3 to 5 long put their whole-number digits at x 0.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const bool tenths = i == n - 2;
        const QChar c = tenths ? text.back() : text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        placements.push_back({c.unicode() - '0', tenths ? kTenths : xFor(n, i)});
    }
    return placements;
}

SpeedometerImages SpeedometerImages::Load(const ImageSource& images)
{
    SpeedometerImages loaded;
    loaded.background = images.Bitmap(kSpeedometerBackground);
    // Digit bitmaps follow kFirstDigitBitmap in order, so digits[d] holds digit d.
    for (int d = 0; d < 10; ++d)
        loaded.digits[std::size_t(d)] = images.Bitmap(kFirstDigitBitmap + d);
    loaded.point = images.Bitmap(kSpeedometerPoint);
    return loaded;
}

QImage ComposeSpeedometer(const SpeedometerImages& images, const QString& text)
{
    // Without a background the picture falls back to kSpeedometerSize; any bitmap that failed to
    // load is left out rather than stopping the picture.
    const QSize size = images.background.isNull() ? kSpeedometerSize : images.background.size();
    QImage picture(size, QImage::Format_RGB32);
    // The white fill matches the colour TransparentCopy leaves out, so the white pixels of the
    // digits and point show what lies beneath them.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    if (!images.background.isNull())
        gdi::Copy(painter, QPoint(0, 0), images.background, images.background.rect());
    for (const DigitPlacement& placement : SpeedDigitPlacements(text)) {
        const QImage& digit = images.digits[std::size_t(placement.digit)];
        if (!digit.isNull())
            gdi::TransparentCopy(painter, QPoint(placement.x, kDigitY), digit, kWhite);
    }
    if (!images.point.isNull())
        gdi::TransparentCopy(painter, kPointAt, images.point, kWhite);
    // The painter is ended before the image is returned so all drawing is finished on it.
    painter.end();
    return picture;
}

const TransportButtonLooks& TransportLooks::For(int id)
{
    for (const TransportButtonLooks& looks : kButtons)
        if (looks.id == id)
            return looks;
    // Every id asked for must be in kButtons; any other throws.
    throw std::logic_error("no transport button " + std::to_string(id));
}

std::optional<std::array<ViewButtonBitmaps, 3>> ViewModeBitmaps(int mode)
{
    // Modes 1 to 3 are the modes ViewModeFor knows, with one entry per view button; any other mode
    // gives none, as there.
    switch (mode) {
    case 1: return std::array<ViewButtonBitmaps, 3>{{{299, 299, 299, 300}, {302, 302, 302, 302}, {298, 298, 298, 298}}};
    case 2: return std::array<ViewButtonBitmaps, 3>{{{300, 300, 300, 300}, {301, 301, 301, 302}, {298, 298, 298, 298}}};
    case 3: return std::array<ViewButtonBitmaps, 3>{{{300, 300, 300, 300}, {302, 302, 302, 302}, {297, 297, 297, 298}}};
    default: return std::nullopt;
    }
}

std::optional<ChannelVisibility> ViewModeFor(int mode)
{
    switch (mode) {
    case 1: return ChannelVisibility{true, false, false};
    case 2: return ChannelVisibility{false, true, false};
    case 3: return ChannelVisibility{true, true, true};
    default: return std::nullopt;
    }
}

std::optional<QRect> PaneLayout::RectOf(int id) const
{
    // The first control with the id wins; ids not laid out give none.
    for (const PlacedControl& placed : controls)
        if (placed.id == id)
            return placed.rect;
    return std::nullopt;
}

namespace {

// The rows that move with the view: the video's height, the labels and the
// position slider, and the band between video and labels.
struct Rows {
    int videoH;
    int labelY;
    int sliderY;
    int bandH;
};

Rows RowsFor(int h, bool maximized)
{
    // For h = 800 the normal view gives video height 555, labels at 565, slider at 585 and a
    // 30-high band from 555 to 585. Maximized, it gives 695, 700, 720 and a 25-high band from 695
    // to 720. Either way the band ends where the slider starts.
    return maximized ? Rows{h - 105, h - 100, h - 80, 25} : Rows{h - 245, h - 235, h - 215, 30};
}

}  // namespace

PaneLayout PlayerPaneLayout(int w, int h, bool maximized)
{
    const Rows rows = RowsFor(h, maximized);
    // Centres a control row about 720 wide: w = 1280 gives cx = 280, so the speedometer spans 880
    // to 1004.
    const int cx = w / 2 - 360;
    const int labelY = rows.labelY;
    // Only the labels, view buttons and position slider move when the view is maximized; the
    // transport row stays 45 above the bottom.
    const int bottom = h - 45;
    const int small = h - 39;
    const int slider = h - 40;
    PaneLayout layout;
    layout.controls = {
        {FullViewButton, QRect(w - 45, h - 40, 32, 32)},
        {TimeCaption, QRect(10, labelY, 80, 20)},
        {ElapsedLabel, QRect(100, labelY, 30, 20)},
        {SeparatorLabel, QRect(135, labelY, 5, 20)},
        {TotalLabel, QRect(145, labelY, 30, 20)},
        {SpeedCaption, QRect(220, labelY, 140, 20)},
        {SpeedLabel, QRect(385, labelY, 50, 20)},
        {FrontViewButton, QRect(w - 150, labelY - 1, 43, 19)},
        {RearViewButton, QRect(w - 102, labelY - 1, 43, 19)},
        {BothViewButton, QRect(w - 54, labelY - 1, 43, 19)},
        {PositionSlider, QRect(0, rows.sliderY, w, 25)},
        {PreviousButton, QRect(cx, bottom, 32, 32)},
        {RewindButton, QRect(cx + 32, bottom, 32, 32)},
        {PlayButton, QRect(cx + 71, bottom, 32, 32)},
        {ForwardButton, QRect(cx + 109, bottom, 32, 32)},
        {NextButton, QRect(cx + 141, bottom, 32, 32)},
        {SpeedDefaultButton, QRect(cx + 220, small, 24, 24)},
        {SpeedSlider, QRect(cx + 245, slider, 90, 25)},
        {BrightnessDefaultButton, QRect(cx + 340, small, 24, 24)},
        {BrightnessSlider, QRect(cx + 365, slider, 90, 25)},
        {MuteButton, QRect(cx + 460, small, 24, 24)},
        {VolumeTrackbar, QRect(cx + 480, slider, 90, 25)},
        {VolumeControl, QRect(cx + 500, slider, 70, 21)},
        {Speedometer, QRect(cx + 600, bottom, 124, 38)},
    };
    // The gyroscope fills from h - 190 to h - 55, just above the control row; in the normal view h
    // - 190 is also where the position slider, at h - 215 and 25 high, ends.
    layout.gyroscope = QRect(0, h - 190, w, 135);
    layout.gyroscopeShown = !maximized;
    layout.fullViewShown = maximized;
    layout.band = QRect(0, rows.videoH, w, rows.bandH);
    layout.controlRow = QRect(0, h - 55, w, 55);
    return layout;
}

VideoRects VideoPaneRects(int w, int h, bool maximized, bool bothChannelsShown)
{
    const int videoH = RowsFor(h, maximized).videoH;
    // With one channel shown, both rects cover the whole video area.
    if (!bothChannelsShown)
        return {QRect(0, 0, w, videoH), QRect(0, 0, w, videoH)};
    // An odd width leaves the last column empty: 1281 gives two halves of 640.
    const int half = w / 2;
    return {QRect(0, 0, half, videoH), QRect(half, 0, half, videoH)};
}

}  // namespace playerpane
