/*
 * Runs the GPS map pane. It builds its dialog template, swapping in a styled popup button and a
 * browser from the services, then keeps the map view, the pictures and the coordinate labels in
 * step with hub messages. update() runs on the hub worker, probes the connection there and hands
 * the rest to one UI-thread task that the worker waits for; the `online` and `listening` atomics
 * are the state both threads touch. A pane with a main window makes a second instance with no
 * browser that ignores messages and holds the slot while the pane floats, and OnBnClickedPopup
 * switches between docked and floating. Create must run before the UI methods, as the controls,
 * popup button and pictures exist only after it.
 */
#include "ui/panes/GPSMapControl.h"

#include "controls/CButtonStyle.h"
#include "core/Common.h"
#include "core/Numbers.h"
#include "hub/ApplicationHub.h"
#include "hub/HubCodes.h"
#include "hub/HubMessage.h"
#include "platform/UiThread.h"
#include "platform/widgets/FitTexts.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "recordings/RecordingEntry.h"
#include "ui/panes/MapPaneGeometry.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <array>
#include <optional>
#include <utility>

namespace {

const QString kClass = QStringLiteral("GPSMapControl");
const QString kMapPageTitle = QStringLiteral("map.htm");
const QString kNoCoordinate = QStringLiteral("-");
// Written into both value labels when both coordinates are empty.
const QString kNoData = QStringLiteral("No Data");

// The pane background, also behind the coordinate labels and the pictures.
constexpr gdi::ColorRef kPaneColor = 0x333333;
constexpr gdi::ColorRef kTextColor = 0xC8C8C8;

// The floating window's size and minimum; the offset is from the main window's top-left corner on
// screen.
constexpr QSize kFloatingSize{1200, 800};
constexpr QSize kFloatingMinimum{300, 400};
constexpr QPoint kFloatingOffset{10, 10};

// The popup button's text docked and floating, and the tooltips.
constexpr int kDockedText = 270;
constexpr int kUndockedText = 271;
constexpr int kNoGpsTip = 272;
constexpr int kNoInternetTip = 273;
constexpr int kMapTip = 274;

// The text colour is always set; auto-fill follows the background, so a widget given none lets the
// pane's own painting show through.
void SetColours(QWidget* widget, std::optional<gdi::ColorRef> background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, gdi::ToQColor(kTextColor));
    if (background)
        palette.setColor(QPalette::Window, gdi::ToQColor(*background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(background.has_value());
}

// Turns a FloatingHitTest result into resize edges; any other hit gives no edges, which
// mousePressEvent takes as a drag.
Qt::Edges EdgesOf(int hit)
{
    switch (hit) {
    case HitBottomRight: return Qt::RightEdge | Qt::BottomEdge;
    case HitBottom: return Qt::BottomEdge;
    case HitRight: return Qt::RightEdge;
    default: return {};
    }
}

}  // namespace

GPSMapControl::GPSMapControl(QWidget* parentWindow, ApplicationHub& hub, MapPaneServices services)
    : hub(hub), services(std::move(services)), isPlaceholder(false), parentWindow(parentWindow)
{
    LogPane(QStringLiteral("GPSMapControl Create"), kClass, kClass);
    hub.AttachListener(this);
}

// listening is cleared before attaching, so update() returns at once for every message the
// placeholder receives.
GPSMapControl::GPSMapControl(PlaceholderTag, ApplicationHub& hub, MapPaneServices services)
    : hub(hub), services(std::move(services)), isPlaceholder(true)
{
    listening = false;
    LogPane(QStringLiteral("GPSMapControl Create"), kClass, kClass);
    hub.AttachListener(this);
}

GPSMapControl::~GPSMapControl()
{
    hub.DetachListener(this);
    // Create parents the placeholder to the main window, not to this pane, so it is deleted here;
    // data() is null once it is gone.
    delete placeholder.data();
}

void GPSMapControl::Create(QWidget* parent)
{
    Q_ASSERT(UiThread::IsUiThread());
    setParent(parent);
    // The popup button is always a CButtonStyle; only a real pane replaces the Browser control, so
    // the placeholder leaves that control to the builder.
    DialogBuilder::Overrides overrides{
        {PopupButton, [this](QWidget* dialog,
                             const DialogControl&) { return popupButton = new CButtonStyle(dialog, services.images); }},
    };
    if (!isPlaceholder) {
        overrides[Browser] = [this](QWidget* dialog, const DialogControl&) -> QWidget* {
            browser = services.makeBrowser(dialog, services.tileUrl);
            // makeBrowser may give none; the control then has no widget and ShowView treats it as
            // absent.
            return browser ? browser->widget() : nullptr;
        };
    }
    controls = DialogBuilder::Build(DialogTemplate::Get(kTemplate), this, overrides);
    // OnInitDialog uses every control and popupButton, so it runs only after Build.
    OnInitDialog();
}

void GPSMapControl::OnInitDialog()
{
    LogPane(QStringLiteral("GPSMapControl Create"), kClass, QStringLiteral("OnInitDialog"));
    // Both PNGs are decoded once; a failed decode leaves a null image that DrawPngResource
    // refuses.
    titleBitmap = services.images.Bitmap(kTitleBitmap);
    for (const int png : {kNoGpsPng, kNoInternetPng})
        pictures[png] = QImage::fromData(services.images.Png(png), "PNG");

    // No background for the title, so the bitmap painted by paintEvent shows behind it.
    SetColours(Label(Title), std::nullopt);
    for (const auto id : {LatitudeCaption, LatitudeValue, LongitudeCaption, LongitudeValue}) {
        SetColours(Label(id), kPaneColor);
        Label(id)->setWordWrap(false);  // one line, cut at the right
    }
    for (const auto id : {NoGpsPicture, NoInternetPicture})
        ControlWidget(id)->installEventFilter(this);

    popupButton->SetBackgroundBitmap(kTitleBitmap, titleBitmap);
    popupButton->setText(Common::GetResourceString(kDockedText));
    // Queued, so the reparenting in OnBnClickedPopup runs from the event loop after the button's
    // click handling has returned.
    connect(popupButton, &QAbstractButton::clicked, this, &GPSMapControl::OnBnClickedPopup, Qt::QueuedConnection);

    if (isPlaceholder) {
        // Holds the slot while the pane floats: the title strip and nothing to
        // read or press.
        popupEnabled = false;
        for (const auto id : {LatitudeCaption, LatitudeValue, LongitudeCaption, LongitudeValue})
            ControlWidget(id)->hide();
        ShowView(View::None);
    } else {
        // One probe for the whole initialisation: each may take its deadline.
        CheckInternetConnection();
        // The popup is enabled only when the probe passed.
        popupEnabled = online;
        ShowMapPage();
    }
    SetPopupButtonImages(popupEnabled);

    popupButton->setToolTip(Common::GetResourceString(kMapTip));
    ControlWidget(NoGpsPicture)->setToolTip(Common::GetResourceString(kNoGpsTip));
    ControlWidget(NoInternetPicture)->setToolTip(Common::GetResourceString(kNoInternetTip));

    // The placeholder's own initialisation skips this, so a pane gets at most one placeholder.
    if (parentWindow && !isPlaceholder)
        CreatePlaceholder();
    // resizeEvent lays out only from here on.
    initDone = true;
    LayOut();
}

void GPSMapControl::CreatePlaceholder()
{
    // The copy shares hub and services but has no parent window and no browser; it sits hidden in
    // the slot rectangle until the pane floats.
    auto* copy = new GPSMapControl(PlaceholderTag{}, hub, services);
    copy->Create(parentWindow);
    copy->setGeometry(MapSlotRect(parentWindow->size()));
    copy->hide();
    placeholder = copy;
}

QLabel* GPSMapControl::Label(Control id) const
{
    return controls.Get<QLabel>(id);
}

void GPSMapControl::update(int code, const MessageParam* payload)
{
    if (!listening)
        return;
    switch (code) {
    case VIDEO_FILES_OPENED:
    case VIDEO_STOP: {
        // A failed probe is tried once more before the map gives up.
        const bool connected = CheckInternetConnection() || CheckInternetConnection();
        // code and connected are copied into the task; both probes have already run on the worker.
        UiThread::Invoke([this, code, connected] {
            if (code == VIDEO_STOP)
                SetCoordinateLabels(kNoCoordinate, kNoCoordinate);
            ApplyConnection(connected);
        });
        break;
    }
    case VIDEO_END_REACHED: UiThread::Invoke([this] { SetCoordinateLabels(kNoCoordinate, kNoCoordinate); }); break;
    case VIDEO_METADATA_CREATED: {
        std::shared_ptr<RecordingEntry> entry = hub.GetCurrentVideoFile();
        if (!entry)
            break;
        // Probes only for an entry with a position, the one case where ShowRecordingMap reads
        // online.
        if (HasPosition(*entry))
            CheckInternetConnection();
        // The worker waits in Invoke, so the entry is read without a lock.
        UiThread::Invoke([this, &entry] {
            currentEntry = entry;
            ShowRecordingMap(*entry);
        });
        break;
    }
    case VIDEO_FRAME_POSITION_CHANGED: {
        // No hub lock is held past the lookup: the hand-off waits for the UI
        // thread, which may itself wait for the playlist.
        const std::optional<EntryFacts> facts = hub.CurrentEntryAt(payload->position);
        if (!facts || !facts->fix)
            break;
        const GpsFix& fix = *facts->fix;
        // online is read on the worker, so the page moves only when the last probe passed, while
        // the labels change either way.
        const bool connected = online;
        // fix is captured by reference; facts stays alive because Invoke waits for the task.
        UiThread::Invoke([this, &fix, connected] {
            if (connected && services.positionChange)
                services.positionChange(fix);
            ShowFixInLabels(fix);
        });
        break;
    }
    default: break;
    }
}

bool GPSMapControl::CheckInternetConnection()
{
    // The placeholder never probes and answers offline.
    if (isPlaceholder)
        return false;
    // Stored before returning, so the next ShowMapPage on the UI thread sees this answer.
    online = services.probe.IsOnline();
    return online;
}

void GPSMapControl::ShowMapPage()
{
    Q_ASSERT(UiThread::IsUiThread());
    if (!online) {
        ShowView(View::NoInternet);
        return;
    }
    // Navigates only when the page's title is not "map.htm" and nothing is loading, so a shown or
    // loading page is not reloaded.
    if (browser && browser->GetLocationName() != kMapPageTitle && !browser->IsLoading())
        browser->Navigate(services.pagePath);
    // With no browser this hides all three views.
    ShowView(View::Browser);
}

void GPSMapControl::ShowRecordingMap(const RecordingEntry& entry)
{
    Q_ASSERT(UiThread::IsUiThread());
    if (HasPosition(entry))
        ShowMapPage();
    else
        ShowView(View::NoGps);
}

void GPSMapControl::ApplyConnection(bool connected)
{
    // Connected shows the browser as it is, without navigating; not connected goes through
    // ShowMapPage, which then shows the no-Internet picture, as online is false after two failed
    // probes.
    popupEnabled = connected;
    SetPopupButtonImages(connected);
    if (connected)
        ShowView(View::Browser);
    else
        ShowMapPage();
}

// At most one of the three is visible.
void GPSMapControl::ShowView(View view)
{
    // The Browser control may be absent; the two pictures always exist.
    if (QWidget* area = ControlWidget(Browser))
        area->setVisible(view == View::Browser && browser);
    ControlWidget(NoInternetPicture)->setVisible(view == View::NoInternet);
    ControlWidget(NoGpsPicture)->setVisible(view == View::NoGps);
}

void GPSMapControl::SetMapPosition(GpsFix fix)
{
    Q_ASSERT(UiThread::IsUiThread());
    if (browser)
        browser->CallPositionChange(fix.latitude - 0.0001, fix.longitude);
}

void GPSMapControl::ShowPosition(const GpsFix& fix)
{
    SetMapPosition(fix);
}

void GPSMapControl::ShowFixInLabels(const GpsFix& fix)
{
    // Either coordinate exactly 0 counts as no fix: both labels become empty, shown as "No Data";
    // (0, 12.5) gives "No Data" twice.
    if (fix.latitude != 0 && fix.longitude != 0)
        SetCoordinateLabels(Numbers::FormatFixed(fix.longitude, 6), Numbers::FormatFixed(fix.latitude, 6));
    else
        SetCoordinateLabels(QString(), QString());
}

void GPSMapControl::SetCoordinateLabels(const QString& longitude, const QString& latitude)
{
    Q_ASSERT(UiThread::IsUiThread());
    // Each label is written only when its text changed; shownLongitude and shownLatitude hold the
    // last text written.
    if (longitude != shownLongitude) {
        Label(LongitudeValue)->setText(longitude);
        shownLongitude = longitude;
    }
    if (latitude != shownLatitude) {
        Label(LatitudeValue)->setText(latitude);
        shownLatitude = latitude;
    }
    // shownLongitude and shownLatitude stay empty here, so a later empty pair skips the writes
    // above but still rewrites "No Data".
    if (longitude.isEmpty() && latitude.isEmpty()) {
        Label(LongitudeValue)->setText(kNoData);
        Label(LatitudeValue)->setText(kNoData);
    }
}

void GPSMapControl::SetPopupButtonImages(bool enabled)
{
    Q_ASSERT(UiThread::IsUiThread());
    // The icons depend on undocked too, so this is called again after every dock or float switch.
    const std::array<int, 3> icons = PopupIcons(undocked, enabled);
    popupButton->SetIcons(icons[0], icons[1], icons[2]);
    popupButton->setEnabled(enabled);
}

bool GPSMapControl::DrawPngResource(QPainter& painter, int png, const QRect& rect) const
{
    const auto found = pictures.find(png);
    if (found == pictures.end() || found->second.isNull() || rect.isEmpty())
        return false;
    // The picture is composed on the pane colour, its top-left offset for 128 × 158: a 200 × 200
    // rect puts it at (36, 21).
    QImage surface(rect.size(), QImage::Format_ARGB32);
    surface.fill(gdi::ToQColor(kPaneColor));
    {
        // This painter ends with the block, before surface is drawn onto painter.
        QPainter offscreen(&surface);
        offscreen.drawImage(QPoint((rect.width() - 128) / 2, (rect.height() - 158) / 2), found->second);
    }
    painter.drawImage(rect.topLeft(), surface);
    return true;
}

QWidget* GPSMapControl::SlotWidget()
{
    Q_ASSERT(UiThread::IsUiThread());
    // Floating, the placeholder holds the slot, and this is null if it is gone; docked, the pane
    // itself.
    return undocked ? static_cast<QWidget*>(placeholder.data()) : this;
}

void GPSMapControl::SetShown(bool show)
{
    Q_ASSERT(UiThread::IsUiThread());
    // Kept so a later dock or float switch restores the same visibility.
    shown = show;
    setVisible(show);
    // The placeholder is shown only while the pane floats.
    if (undocked && placeholder)
        placeholder->setVisible(show);
}

// Floating, the pane is a frameless top-level window on top of the others,
// still a Qt child of the main window; the browser keeps its page across.
void GPSMapControl::OnBnClickedPopup()
{
    Q_ASSERT(UiThread::IsUiThread());
    // Without a main window there is nothing to dock into or float over.
    if (!parentWindow)
        return;
    LogPane(QStringLiteral("Popup Click"), kClass, QStringLiteral("OnBnClickedPopup"));
    const QSize client = parentWindow->size();
    if (!undocked) {
        if (placeholder) {
            // The placeholder takes the slot's current rectangle before the pane leaves it.
            placeholder->setGeometry(MapSlotRect(client));
            placeholder->setVisible(shown);
        }
        // Taken in screen coordinates before reparenting: 10, 10 past the main window's top-left
        // corner.
        const QPoint origin = parentWindow->mapToGlobal(QPoint(0, 0)) + kFloatingOffset;
        setParent(parentWindow, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMinimumSize(kFloatingMinimum);
        setGeometry(QRect(origin, kFloatingSize));
        undocked = true;
        popupButton->setText(Common::GetResourceString(kUndockedText));
    } else {
        // Back to a plain child; the floating minimum is cleared so it cannot enlarge the slot
        // rectangle.
        setParent(parentWindow, Qt::Widget);
        setMinimumSize(0, 0);
        if (placeholder)
            placeholder->hide();
        undocked = false;
        setGeometry(MapSlotRect(client));
        popupButton->setText(Common::GetResourceString(kDockedText));
    }
    // Reparenting hides a widget, so visibility is restored from shown in both branches.
    setVisible(shown);
    SetPopupButtonImages(popupEnabled);
    LogPane(QStringLiteral("Popup end"), kClass, QStringLiteral("OnBnClickedPopup"));
}

QImage GPSMapControl::GrabMapImage()
{
    Q_ASSERT(UiThread::IsUiThread());
    // Grabs the part of the pane under the Browser control, in pane coordinates.
    return grab(ControlWidget(Browser)->geometry()).toImage();
}

void GPSMapControl::LayOut()
{
    const MapPaneRects rects = MapPaneLayout(width(), height());
    const std::pair<Control, QRect> places[] = {
        {Title, rects.title},
        {PopupButton, rects.popupButton},
        {Browser, rects.browser},
        {NoInternetPicture, rects.picture},
        {NoGpsPicture, rects.picture},
        {LatitudeCaption, rects.latitudeCaption},
        {LatitudeValue, rects.latitudeValue},
        {LongitudeCaption, rects.longitudeCaption},
        {LongitudeValue, rects.longitudeValue},
    };
    // Both pictures share one rectangle; ShowView keeps at most one of them visible.
    for (const auto& [id, place] : places)
        ControlWidget(id)->setGeometry(place);
    // The captions' 40 pixels were measured in a narrower font.
    platform::FitTexts(*this);
}

void GPSMapControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Until initialisation ends, LayOut is not run from here.
    if (initDone)
        LayOut();
}

void GPSMapControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), gdi::ToQColor(kPaneColor));
    // The title bitmap is stretched over the full width, 34 pixels tall from y -1.
    if (!titleBitmap.isNull())
        gdi::Stretch(painter, QRect(0, -1, width(), 34), titleBitmap, titleBitmap.rect());
    // The thin border, over everything else the pane paints.
    painter.setPen(gdi::ToQColor(kPaneFrameColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The two pictures are painted by the pane from the decoded PNGs.
bool GPSMapControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // 0 marks any other widget, which goes on to the base filter.
        const int png = watched == ControlWidget(NoGpsPicture)        ? kNoGpsPng
                        : watched == ControlWidget(NoInternetPicture) ? kNoInternetPng
                                                                      : 0;
        if (png) {
            auto* picture = static_cast<QWidget*>(watched);
            QPainter painter(picture);
            DrawPngResource(painter, png, picture->rect());
            // The picture's own paint is skipped even when DrawPngResource painted nothing.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Floating, a press by an edge resizes the pane and elsewhere drags it;
// docked, a press does nothing. Labels and pictures pass presses on to here.
void GPSMapControl::mousePressEvent(QMouseEvent* event)
{
    // Accepted even when nothing is done, so the press stops at the pane.
    event->accept();
    if (!undocked || event->button() != Qt::LeftButton)
        return;
    const Qt::Edges edges = EdgesOf(FloatingHitTest(size(), event->position().toPoint()));
    if (!edges) {
        // A press away from the edges hands the window to moveWindow, when set.
        if (services.moveWindow)
            services.moveWindow(this);
        return;
    }
    // The window system's resize comes first; the manual one below starts only when it is refused
    // or there is no window handle.
    if (QWindow* handle = windowHandle(); handle && handle->startSystemResize(edges))
        return;
    resizeEdges = edges;
    resizePointerStart = event->globalPosition().toPoint();
    resizeStartSize = size();
}

void GPSMapControl::mouseMoveEvent(QMouseEvent* event)
{
    // Only a manual resize started by a press is followed.
    if (!resizeEdges)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        resizeEdges = {};  // the release went elsewhere
        return;
    }
    // Only the pressed edges follow the pointer: from 1200 × 800, a move of (50, -900) by the
    // bottom-right gives 1250 × -100, raised to 1250 × 400 by the minimum.
    const QPoint moved = event->globalPosition().toPoint() - resizePointerStart;
    QSize size = resizeStartSize;
    if (resizeEdges & Qt::RightEdge)
        size.rwidth() += moved.x();
    if (resizeEdges & Qt::BottomEdge)
        size.rheight() += moved.y();
    resize(size.expandedTo(minimumSize()));
}

void GPSMapControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Any release ends a manual resize.
    resizeEdges = {};
}
