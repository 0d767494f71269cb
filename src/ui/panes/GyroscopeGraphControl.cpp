/*
 * Plots the current recording's three motion axes over its whole length and shows, under the plot,
 * the three sample values at the play position. Create builds the dialog template. An override
 * makes the graph control, and then OnInitDialog sets the range, colours the labels and sets the
 * initialized flag that resizeEvent waits for. The hub's worker calls update, which reads what it
 * needs from the hub and hands one task to the UI thread to clear, load or label the graph.
 * Samples are scaled to pixels once, when a recording's metadata arrives.
 */
#include "ui/panes/GyroscopeGraphControl.h"

#include "controls/CGraphStatic.h"
#include "core/Numbers.h"
#include "hub/ApplicationHub.h"
#include "hub/HubCodes.h"
#include "hub/HubMessage.h"
#include "platform/UiThread.h"
#include "recordings/RecordingEntry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString kClass = QStringLiteral("GyroscopeGraphControl");

// One colour per axis, for its series, caption and value.
struct Axis {
    gdi::ColorRef color;
    GyroscopeGraphControl::Control caption;
    GyroscopeGraphControl::Control value;
    // Left edges, in pixels, that LayOut gives this axis's caption and value labels.
    int captionX;
    int valueX;
};
// Kept in x, y, z order: LoadGraphSeries puts series[0] on x, series[1] on y and series[2] on z,
// and the label loops run over all three.
constexpr std::array<Axis, 3> kAxes{{
    {0x0064FF, GyroscopeGraphControl::CaptionX, GyroscopeGraphControl::ValueX, 20, 50},
    {0x64FFFF, GyroscopeGraphControl::CaptionY, GyroscopeGraphControl::ValueY, 170, 200},
    {0x40FF00, GyroscopeGraphControl::CaptionZ, GyroscopeGraphControl::ValueZ, 320, 350},
}};

// Put in every value label after a stop, at the end, or for a recording with no samples.
const QString kNoValue = QStringLiteral("-");
const QString kNoSpeed = QStringLiteral("- km/h");

void SetTextColour(QLabel* label, gdi::ColorRef color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, gdi::ToQColor(color));
    label->setPalette(palette);
}

}  // namespace

double ScaleGraphValue(double value, double clientHeight, double plotHeight, double yRange)
{
    // Maps value from ±yRange onto clientHeight and caps it at plotHeight. For clientHeight 100,
    // plotHeight 80 and yRange 5, a value of 2.5 gives 50, and 5 gives 100, which is held at 80.
    return std::min(clientHeight * value / yRange, plotHeight);
}

QString FormatSensorValue(double value)
{
    return QStringLiteral("   ") + Numbers::FormatFixed(value, 6);
}

GyroscopeGraphControl::GyroscopeGraphControl(ApplicationHub& hub, WindowMoveRequest moveWindow)
    : hub(hub), moveWindow(std::move(moveWindow))
{
    LogPane(QStringLiteral("create"), kClass, kClass);
    hub.AttachListener(this);
}

GyroscopeGraphControl::~GyroscopeGraphControl()
{
    hub.DetachListener(this);
}

void GyroscopeGraphControl::Create(QWidget* parent)
{
    Q_ASSERT(UiThread::IsUiThread());
    setParent(parent);
    // The override makes the graph control, so the graph pointer is set while the template builds,
    // before OnInitDialog uses it.
    const DialogBuilder::Overrides overrides{
        {Graph, [this](QWidget* dialog, const DialogControl&) { return graph = new CGraphStatic(dialog); }},
    };
    controls = DialogBuilder::Build(DialogTemplate::Get(kTemplate), this, overrides);
    OnInitDialog();
}

void GyroscopeGraphControl::OnInitDialog()
{
    LogPane(QStringLiteral("Init"), kClass, kClass);
    graph->SetYRange(kYRange);
    graph->RecalcLayout();
    ShowEmptyGraph();
    for (const Axis& axis : kAxes) {
        SetTextColour(Label(axis.caption), axis.color);
        SetTextColour(Label(axis.value), axis.color);
    }
    Label(SpeedLabel)->hide();
    // Set before LayOut; until now resizeEvent skips laying out, because graph is null until
    // Create runs.
    initialized = true;
    LayOut();
}

QLabel* GyroscopeGraphControl::Label(Control id) const
{
    return controls.Get<QLabel>(id);
}

void GyroscopeGraphControl::update(int code, const MessageParam* payload)
{
    switch (code) {
    case VIDEO_STOP:
        // A stop also empties the plot, while reaching the end below keeps the series so the whole
        // recording stays drawn.
        UiThread::Invoke([this] {
            ResetValueLabels();
            ClearGraph();
            ResetSpeedLabel();
        });
        break;
    case VIDEO_END_REACHED:
        UiThread::Invoke([this] {
            ResetValueLabels();
            ResetSpeedLabel();
        });
        break;
    case VIDEO_METADATA_CREATED:
        if (const std::shared_ptr<RecordingEntry> entry = hub.GetCurrentVideoFile()) {
            // The worker waits in Invoke, so the entry is read without a lock.
            UiThread::Invoke([this, &entry] {
                LoadGraphSeries(*entry);
                ResetSpeedLabel();
            });
        }
        break;
    case VIDEO_FRAME_POSITION_CHANGED:
        // The labels change only when the hub has facts with a sample at the frame's position;
        // otherwise they keep their last text.
        if (const std::optional<EntryFacts> facts = hub.CurrentEntryAt(payload->position); facts && facts->sample)
            UiThread::Invoke([this, &facts] { SetSensorValueLabels(*facts->sample); });
        break;
    default: break;
    }
}

void GyroscopeGraphControl::ClearGraph()
{
    Q_ASSERT(UiThread::IsUiThread());
    graph->RemoveAllSeries();
    ShowEmptyGraph();
}

void GyroscopeGraphControl::SetSensorValueLabels(const MotionSample& sample)
{
    Q_ASSERT(UiThread::IsUiThread());
    Label(ValueX)->setText(FormatSensorValue(sample.x));
    Label(ValueY)->setText(FormatSensorValue(sample.y));
    Label(ValueZ)->setText(FormatSensorValue(sample.z));
}

// The values are stored in pixels of the graph's height now: a later resize
// spreads them over the new width but keeps this vertical scale.
void GyroscopeGraphControl::LoadGraphSeries(const RecordingEntry& entry)
{
    Q_ASSERT(UiThread::IsUiThread());
    // The old series go first, so a reload replaces them rather than adding to them, even when the
    // new entry is empty.
    graph->RemoveAllSeries();
    if (entry.motionSamples.empty()) {
        ShowEmptyGraph();
        ResetValueLabels();
        return;
    }
    std::array<GraphSeries*, 3> series{};
    for (std::size_t axis = 0; axis < kAxes.size(); ++axis)
        series[axis] = graph->AddSeries(kAxes[axis].color, 1);
    const double height = graph->ClientHeight();
    const double plotHeight = graph->PlotRect().height();
    const auto scaled = [&](double value) { return ScaleGraphValue(value, height, plotHeight, kYRange); };
    for (const MotionSample& sample : entry.motionSamples) {
        graph->AppendValue(series[0], scaled(sample.x));
        graph->AppendValue(series[1], scaled(sample.y));
        graph->AppendValue(series[2], scaled(sample.z));
    }
    graph->Redraw();
}

void GyroscopeGraphControl::ShowEmptyGraph()
{
    graph->FillBackground();
    graph->DrawGrid();
    graph->DrawAxisLabels();
    graph->ShowSurface();
}

void GyroscopeGraphControl::ResetValueLabels()
{
    for (const Axis& axis : kAxes)
        Label(axis.value)->setText(kNoValue);
}

void GyroscopeGraphControl::ResetSpeedLabel()
{
    Label(SpeedLabel)->setText(kNoSpeed);
}

void GyroscopeGraphControl::LayOut()
{
    const int w = width();
    const int h = height();
    // The graph leaves 11 pixels at the right and a 40-pixel strip below it for the labels at h -
    // 30; max keeps the sizes non-negative. A 400 × 120 pane gives a 389 × 80 graph and labels at
    // y 90.
    graph->setGeometry(0, 0, std::max(0, w - 11), std::max(0, h - 40));
    graph->RecalcLayout();
    graph->Redraw();
    for (const Axis& axis : kAxes) {
        Label(axis.caption)->setGeometry(axis.captionX, h - 30, 60, 15);
        Label(axis.value)->setGeometry(axis.valueX, h - 30, 60, 15);
    }
}

void GyroscopeGraphControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (initialized)
        LayOut();
}

void GyroscopeGraphControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

// A drag on the strip moves the main window; the plot and the labels pass
// their presses on to here.
void GyroscopeGraphControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && moveWindow)
        moveWindow(window());
    // Accepted in every case, so the press goes no further up to the parent.
    event->accept();
}
