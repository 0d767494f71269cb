/*
 * Shows the hub's playlist as a skinned list, with four filter buttons that narrow it to one
 * category, and keeps the playing entry highlighted. The hub's worker calls update, which takes a
 * snapshot or an index and runs the matching handler on the UI thread. Those handlers, the
 * buttons, the list's clicks and the popup menu all work through RecordingListState, which holds
 * the categorised entries, the current number and the highlighted row. Changing the filter sets
 * the hub's filter type and refills the list from the matching category. The template is built in
 * a client widget one pixel inside the pane, and the pane paints the frame and header strip
 * itself.
 */
#include "ui/panes/VideoListControl.h"

#include "controls/CMyBitmapButton.h"
#include "controls/CSkinListCtrl.h"
#include "core/Common.h"
#include "core/Numbers.h"
#include "hub/ApplicationHub.h"
#include "hub/HubCodes.h"
#include "platform/UiThread.h"
#include "platform/widgets/FitTexts.h"
#include "platform/widgets/gdi/GdiCompat.h"
#include "ui/UiAssert.h"
#include "ui/mainwindow/MenuResource.h"
#include "ui/panes/PaneSupport.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace {

const QString kClass = QStringLiteral("VideoListControl");

constexpr gdi::ColorRef kPaneColor = 0x333333;
constexpr gdi::ColorRef kCaptionColor = 0xC8C8C8;

// Column headings, in column order.
constexpr std::array<int, 4> kHeadings{231, 232, 233, 234};

// Where the resize puts the filter buttons, in button order.
constexpr std::array<int, 4> kButtonX{85, 133, 181, 229};
constexpr int kButtonY = 5;
constexpr QSize kButtonSize(43, 21);

}  // namespace

VideoListControl::VideoListControl(QWidget* parent, ApplicationHub& hub, const ImageSource& images)
    : QWidget(parent), hub(hub), images(images)
{
    ui::AssertUiThread();
    LogPane(QStringLiteral("create"), kClass, kClass);
    // The template's client lies inside the pane's border, which clips it as
    // the border of a child window does.
    client = new QWidget(this);
    // The 1-pixel offset leaves room for the frame that paintEvent draws; resizeEvent keeps the
    // same inset.
    client->move(1, 1);
    DialogBuilder::Overrides overrides{
        {List,
         [this](QWidget* dialog, const DialogControl&) { return list = new CSkinListCtrl(dialog, this->images); }},
    };
    for (FilterButton button : kFilterButtons) {
        // Every filter button is built as a skinned bitmap button, so Button can fetch it as a
        // CMyBitmapButton.
        overrides[static_cast<int>(button)] = [this](QWidget* dialog, const DialogControl&) {
            return new CMyBitmapButton(dialog, this->images);
        };
    }
    controls = DialogBuilder::Build(DialogTemplate::Get(kTemplate), client, overrides);
    resize(client->size() + QSize(2, 2));
    client->installEventFilter(this);
    OnInitDialog();
    // Attached last, once the list and buttons exist for the handlers to use.
    hub.AttachListener(this);
}

VideoListControl::~VideoListControl()
{
    hub.DetachListener(this);
}

void VideoListControl::OnInitDialog()
{
    list->InitSkin();
    // The widths come from the template's client width, before any resize.
    const std::array<int, 4> widths = RecordingListState::ColumnWidths(client->width());
    for (int column = 0; column < 4; ++column)
        list->InsertColumn(column, Common::GetResourceString(kHeadings[column]), widths[column]);
    headerBitmap = images.Bitmap(kHeaderBitmap);

    for (FilterButton button : kFilterButtons) {
        const FilterButtonImages initial = RecordingListState::InitialImages(button);
        // The bitmaps for the initial look and both marked looks are loaded once into
        // buttonImages, keyed by id. try_emplace skips ids already loaded, such as 139, which the
        // event and normal buttons share.
        for (bool selected : {false, true}) {
            const FilterButtonImages marked = RecordingListState::MarkedImages(button, selected);
            for (int id : {initial.normal, initial.selected, initial.disabled, marked.normal})
                buttonImages.try_emplace(id, images.Bitmap(id));
        }
        CMyBitmapButton* widget = Button(button);
        widget->LoadBitmaps(buttonImages[initial.normal], buttonImages[initial.selected], buttonImages[initial.focus],
                            buttonImages[initial.disabled]);
        widget->SizeToContent();
        // The buttons stay disabled until a playlist arrives and EnableFilterButtons sets them by
        // category.
        widget->setEnabled(false);
        connect(widget, &QAbstractButton::clicked, this, [this, button] { OnBnClickedFilterButton(button); });
    }

    QLabel* caption = CaptionLabel();
    QPalette colours = caption->palette();
    colours.setColor(QPalette::WindowText, gdi::ToQColor(kCaptionColor));
    caption->setPalette(colours);
    caption->setAutoFillBackground(false);
    platform::FitTexts(*client);

    connect(list, &CSkinListCtrl::itemClicked, this, &VideoListControl::OnListClick);
    connect(list, &CSkinListCtrl::itemDoubleClicked, this, &VideoListControl::OnNMDblclkVideolist);
    connect(list, &CSkinListCtrl::columnClicked, this, &VideoListControl::OnColumnClick);
    // Set before LayOut, which returns early until then.
    initialized = true;
    LayOut();
}

CMyBitmapButton* VideoListControl::Button(FilterButton button) const
{
    return controls.Get<CMyBitmapButton>(static_cast<int>(button));
}

QLabel* VideoListControl::CaptionLabel() const
{
    return controls.Get<QLabel>(Caption);
}

// ---- The hub's messages ----

void VideoListControl::update(int code, const MessageParam*)
{
    switch (code) {
    case VIDEO_FILES_OPENED: {
        // The snapshot is taken on the worker and moved on the UI thread. The reference capture
        // relies on Invoke waiting for the task.
        ListEntries snapshot = hub.GetVideoFiles();
        UiThread::Invoke([this, &snapshot] { OnFilesOpened(std::move(snapshot)); });
        break;
    }
    case VIDEO_PLAY:
    case VIDEO_STOP:
    case VIDEO_PREVIOUS:
    case VIDEO_NEXT:
    case NEW_VIDEO_PLAY: {
        const unsigned index = hub.GetCurrentIndex();
        UiThread::Invoke([this, index] { OnPlaybackMoved(index); });
        break;
    }
    case VIDEO_FILE_NOT_FOUND:
        // The entries stay alive for whoever still holds them.
        hub.ClearVideoFiles();
        UiThread::Invoke([this] { OnFileNotFound(); });
        break;
    default: break;
    }
}

void VideoListControl::OnFilesOpened(ListEntries snapshot)
{
    state.Categorise(std::move(snapshot));
    FillList(state.allVideos);
    // A new playlist starts at its first entry and is shown unfiltered, under filter 0.
    state.currentNumber = 1;
    list->SetPlayingNumber(1);
    hub.SetFilterType(0);
    // Enables only the buttons whose category has entries, and marks All.
    EnableFilterButtons();
}

void VideoListControl::OnPlaybackMoved(unsigned currentIndex)
{
    // The old highlighted row is redrawn first so it loses its highlight; RedrawRow skips -1 and
    // any row past the end.
    RedrawRow(state.highlightRow);
    list->SetUserClicked(false);
    // Index 4 gives number 5. Under filter 0 that is row 4; under a category it is the entry's
    // place there, or -1.
    const int number = static_cast<int>(currentIndex) + 1;
    state.currentNumber = number;
    list->SetPlayingNumber(number);
    const int row = state.FindRow(number, hub.GetFilterType());
    state.highlightRow = row;
    // A row that is not listed (another category, or none after a 22)
    // neither scrolls nor redraws.
    if (RecordingListState::IsRowInside(row, list->GetItemCount())) {
        list->EnsureVisible(row);
        RedrawList();
    }
}

void VideoListControl::OnFileNotFound()
{
    // The list widget is emptied before the state lists drop their entries.
    list->DeleteAllItems();
    list->SetPlayingNumber(-1);
    state.currentNumber = -1;
    state.Clear();
    RedrawList();
}

// ---- Categories and the filter buttons ----

void VideoListControl::SelectCategory(int k)
{
    const int filter = RecordingListState::FilterForCategory(k);
    hub.SetFilterType(filter);
    ShowFilter(filter);
}

void VideoListControl::ShowFilter(int filter)
{
    // The list is refilled from the filter's category, and then the current entry is looked up in
    // it. A row outside the list leaves the view where it is.
    FillList(state.EntriesFor(filter));
    const int row = state.FindRow(state.currentNumber, filter);
    state.highlightRow = row;
    if (RecordingListState::IsRowInside(row, list->GetItemCount())) {
        list->EnsureVisible(row);
        RedrawList();
    }
}

void VideoListControl::OnBnClickedFilterButton(FilterButton button)
{
    ui::AssertUiThread();
    // The category is applied first, and then the buttons are redrawn with this one marked.
    SelectCategory(RecordingListState::CategoryOf(button));
    MarkFilterButton(button);
}

void VideoListControl::MarkFilterButton(FilterButton selected)
{
    Button(selected)->setFocus();
    for (FilterButton button : kFilterButtons) {
        const FilterButtonImages marked = RecordingListState::MarkedImages(button, button == selected);
        CMyBitmapButton* widget = Button(button);
        widget->LoadBitmaps(buttonImages[marked.normal], buttonImages[marked.selected], buttonImages[marked.focus],
                            buttonImages[marked.disabled]);
        // OnColumnClick later reads this check back to restore the filter.
        widget->SetCheck(button == selected);
    }
}

void VideoListControl::EnableFilterButtons()
{
    for (FilterButton button : kFilterButtons)
        Button(button)->setEnabled(state.IsEnabled(button));
    MarkFilterButton(FilterButton::All);
}

void VideoListControl::OnCommand(int command)
{
    ui::AssertUiThread();
    // Menu choices for an empty category are ignored, as its button would be disabled.
    const auto showIfListed = [this](FilterButton button) {
        if (state.IsEnabled(button))
            OnBnClickedFilterButton(button);
    };
    switch (command) {
    case ShowAll:
        EnableFilterButtons();
        OnBnClickedFilterButton(FilterButton::All);
        break;
    case ShowNormal: showIfListed(FilterButton::Normal); break;
    case ShowEvent: showIfListed(FilterButton::Event); break;
    case ShowMotion: showIfListed(FilterButton::Motion); break;
    default: break;
    }
}

// ---- The list ----

void VideoListControl::FillList(const ListEntries& entries)
{
    if (list->GetItemCount() > 0)
        list->DeleteAllItems();
    int row = 0;
    // Rows follow the order of entries, which is why FindRow's index is the row.
    for (const std::shared_ptr<RecordingEntry>& entry : entries)
        list->InsertItem(row++, RecordingListState::RowTexts(*entry));
}

void VideoListControl::RedrawRow(int row)
{
    if (RecordingListState::IsRowInside(row, list->GetItemCount()))
        list->RedrawItems(row, row);
}

void VideoListControl::RedrawList()
{
    list->viewport()->update();
}

void VideoListControl::OnNMDblclkVideolist(int row)
{
    ui::AssertUiThread();
    LogPane(QStringLiteral("List Item Duble Click"), kClass, QStringLiteral("OnNMDblclkVideolist"));
    if (!RecordingListState::IsRowInside(row, list->GetItemCount()))
        return;
    // The number is read back from the row's first column. Text that is not a decimal gives 0, so
    // index -1.
    const int number = Numbers::ParseDecimal(list->GetItemText(row, 0)).value_or(0);
    // One kept batch, as a load posts: a clear between the three would play
    // another recording, or none.
    std::vector<HubMessage> batch;
    auto index = std::make_unique<MessageParam>();
    index->index = number - 1;
    batch.emplace_back(SET_CURRENT_VIDEO_INDEX, std::move(index));
    batch.emplace_back(SET_CURRENT_VIDEO_MEDIA);
    batch.emplace_back(NEW_VIDEO_PLAY);
    hub.PostBatch(std::move(batch), KeepOnClear::Yes);
    state.currentNumber = number;
    RedrawRow(row);
    // Recorded after the redraw; when NEW_VIDEO_PLAY reaches update, OnPlaybackMoved recomputes it
    // from the hub's index.
    state.highlightRow = row;
    LogPane(QStringLiteral("end"), kClass, QStringLiteral("OnNMDblclkVideolist"));
}

void VideoListControl::OnListClick()
{
    // OnPlaybackMoved resets this to false when playback moves.
    list->SetUserClicked(true);
}

void VideoListControl::OnColumnClick(int column)
{
    ui::AssertUiThread();
    switch (column) {
    case 1: hub.SortVideoFilesByDate(); break;
    case 2: hub.SortVideoFilesByTime(); break;
    case 3: hub.SortVideoFilesByType(); break;
    // Column 0, the number, and any other column leave the order as it is.
    default: return;
    }
    // The numbers are reassigned to match the new order before the state is rebuilt from the hub's
    // files.
    hub.RenumberVideoFiles();
    state.Categorise(hub.GetVideoFiles());
    // The sort kept the current entry current: the highlight follows it.
    const int number = static_cast<int>(hub.GetCurrentIndex()) + 1;
    state.currentNumber = number;
    list->SetPlayingNumber(number);
    std::array<bool, 4> checked{};
    for (std::size_t i = 0; i < kFilterButtons.size(); ++i)
        checked[i] = Button(kFilterButtons[i])->GetCheck();
    // Re-applies the checked button's category, which refills the list in the new order; for
    // example, Normal checked selects category 2.
    OnBnClickedFilterButton(RecordingListState::CheckedCategoryButton(checked));
}

// ---- Menu, layout, painting ----

// The pane's own menu, at the pointer (not where the request says).
void VideoListControl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QMenu menu(this);
    MenuResource::BuildPopup(MenuResource::kListPopup, menu);
    // Each action carries its command id in its data; closing the menu without a choice does
    // nothing.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnCommand(chosen->data().toInt());
}

void VideoListControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    client->setGeometry(1, 1, std::max(0, width() - 2), std::max(0, height() - 2));
    LayOut();
}

void VideoListControl::LayOut()
{
    if (!initialized)
        return;
    const int w = client->width();
    const int h = client->height();
    for (std::size_t i = 0; i < kFilterButtons.size(); ++i)
        Button(kFilterButtons[i])->setGeometry(QRect(QPoint(kButtonX[i], kButtonY), kButtonSize));
    // The list starts 35 pixels down, below the header strip, and is one pixel wider than the
    // client. A 300 × 200 client gives a 301 × 162 list at (1, 35).
    list->setGeometry(1, 35, w + 1, h - 38);
    list->PositionScrollBar();
}

void VideoListControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(gdi::ToQColor(kPaneFrameColor));
    painter.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one keeps the frame's right and bottom lines inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool VideoListControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client && event->type() == QEvent::Paint) {
        QPainter painter(client);
        PaintClient(painter);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The panel colour, then the title strip. The list paints itself; asking it
// to repaint from here would paint for ever.
void VideoListControl::PaintClient(QPainter& painter)
{
    painter.fillRect(client->rect(), gdi::ToQColor(kPaneColor));
    // Without a header bitmap, only the panel colour is drawn.
    if (!headerBitmap.isNull())
        gdi::Stretch(painter, QRect(0, 0, client->width(), kHeaderHeight), headerBitmap, headerBitmap.rect());
}
