// The main window's keys and menus: the accelerator table and the menu as
// data, the key router over the window and its panes, each command with its
// guard, and the context menus run for real, offscreen.

#include "ui/mainwindow/MainWindowFixtures.h"

#include "controls/CButtonStyle.h"
#include "controls/CMyBitmapButton.h"
#include "controls/CSkinListCtrl.h"
#include "hub/HubCodes.h"
#include "support/FileFixtures.h"
#include "support/gui/NextModal.h"
#include "support/gui/Screenshot.h"
#include "ui/mainwindow/AcceleratorTable.h"
#include "ui/mainwindow/MenuResource.h"
#include "ui/panes/VideoListControl.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace uitest {
namespace {

// ---- The tables as data ----

struct KeyCase {
    // Qt key code given to the synthetic press; the last two cases use values outside the Latin
    // letters.
    int key;
    // Modifiers are compared exactly, apart from the Keypad and Meta cases below.
    Qt::KeyboardModifiers modifiers;
    // The table's command for the chord, or nullopt when the chord must translate to nothing.
    std::optional<int> command;
    // Native scan code for the event: 0 for every case but the last two, which depend on it.
    quint32 scanCode = 0;
};

// Checks the embedded table row by row. The first 21 cases are its 21 rows. The next ones are near
// misses that must find nothing. The keypad, Meta and non-Latin cases must still hit a row.
TEST(AcceleratorTable, EveryRowAndNothingBeyond)
{
    const AcceleratorTable& table = AcceleratorTable::Embedded();
    // The size is checked so that a row added to the table without a matching case here fails.
    EXPECT_EQ(table.entries.size(), 21u);
    const KeyCase cases[] = {
        {Qt::Key_B, {}, 40045},
        {Qt::Key_Right, {}, 40040},
        {Qt::Key_Return, Qt::AltModifier, 40058},
        {Qt::Key_Escape, {}, 40048},
        {Qt::Key_M, {}, 40044},
        {Qt::Key_PageDown, {}, 40037},
        {Qt::Key_O, Qt::ControlModifier, 40051},
        {Qt::Key_Space, {}, 40038},
        {Qt::Key_M, Qt::ControlModifier, 40047},
        {Qt::Key_PageUp, {}, 40039},
        {Qt::Key_P, Qt::ControlModifier, 40034},
        {Qt::Key_Left, {}, 40041},
        {Qt::Key_F, {}, 40046},
        {Qt::Key_R, Qt::ControlModifier, 40033},
        {Qt::Key_F4, Qt::AltModifier, 40032},
        {Qt::Key_Down, {}, 40043},
        {Qt::Key_Up, {}, 40042},
        {Qt::Key_W, {}, 40059},
        {Qt::Key_S, {}, 40060},
        {Qt::Key_A, {}, 40061},
        {Qt::Key_D, {}, 40062},
        // Exactly the table's modifiers.
        {Qt::Key_B, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_O, Qt::AltModifier, std::nullopt},
        {Qt::Key_Right, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Return, {}, std::nullopt},
        {Qt::Key_X, {}, std::nullopt},
        // The keypad's Enter is Return; Meta does not count; a Russian layout.
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, 40058},
        {Qt::Key_P, Qt::ControlModifier | Qt::MetaModifier, 40034},
        {0x0418, {}, 40045, 56},
        {0x0420, Qt::ControlModifier, 40033, 27},
    };
    for (const KeyCase& c : cases) {
        // Virtual key and native modifiers are 0, so only the key, the Qt modifiers and the scan
        // code feed KeyChordFromEvent. On failure the key is printed in hex with its modifiers.
        const QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0);
        EXPECT_EQ(table.Translate(KeyChordFromEvent(press)), c.command) << std::hex << c.key << " " << c.modifiers;
    }
}

TEST(AcceleratorTable, AFaultyLineIsNamed)
{
    // A repeated ALT and any META are rejected as modifiers, and a negative number as a command.
    const std::pair<const char*, const char*> faults[] = {
        {"B\t-\n", "t.tsv:1: not \"key<TAB>modifiers<TAB>command\""},
        {"# head\nPLUS\t-\t1\n", "t.tsv:2: unknown key"},
        {"B\tALT|ALT\t1\n", "t.tsv:1: bad modifiers"},
        {"B\tMETA\t1\n", "t.tsv:1: bad modifiers"},
        {"B\t-\t-1\n", "t.tsv:1: bad command"},
    };
    for (const auto& [text, error] : faults) {
        const AcceleratorTableParse parsed = AcceleratorTable::Parse(text, QStringLiteral("t.tsv"));
        EXPECT_FALSE(parsed.table) << text;
        EXPECT_EQ(parsed.error, QString::fromUtf8(error)) << text;
    }
    // A good line with two modifiers joined by "|" parses. Its chord, built directly rather than
    // from an event, translates to 7.
    const AcceleratorTableParse good = AcceleratorTable::Parse("R\tCONTROL|SHIFT\t7\n", QStringLiteral("t.tsv"));
    ASSERT_TRUE(good.table);
    EXPECT_EQ(good.table->Translate(KeyChord{'R', true, true, false}), 7);
}

// A menu as lines: "text=id", "-" for a separator, "text>" opening a
// submenu and "<" closing it.
QStringList Outline(const std::vector<MenuItem>& items)
{
    // Flattens depth-first, so nesting shows as ">" and "<" pairs. For example, the brightness
    // submenu gives "Яркость>", its three items, then "<".
    QStringList lines;
    for (const MenuItem& item : items) {
        switch (item.kind) {
        // Command items keep their text and append the command number after "=", as in "открыть
        // файл(Ctrl+O)=40051".
        case MenuItem::Kind::Command: lines.append(item.text + "=" + QString::number(item.command)); break;
        case MenuItem::Kind::Separator: lines.append("-"); break;
        case MenuItem::Kind::Submenu:
            lines.append(item.text + ">");
            // Recursion has no depth limit; each nested submenu adds its own ">" and "<" pair.
            lines += Outline(item.items);
            lines.append("<");
            break;
        }
    }
    return lines;
}

// The first popup's expected outline has 23 lines. Eleven of them are top-level entries: 8 items
// or separators plus 3 submenus. That count is what the built QMenu and the menu on screen are
// checked against.
const QStringList kWindowMenu{
    "открыть файл(Ctrl+O)=40051",
    "-",
    "Воспроизведение/пауза(Space)=40038",
    "Назад(<-)=40068",
    "Вперед(->)=40069",
    "Предыдущий(Page Down)=40037",
    "Следующий(Page Up)=40039",
    "-",
    "Яркость>",
    "мрачно=40057",
    "ярко=40056",
    "Яркость по умолчанию(b)=40045",
    "<",
    "Скорость>",
    "быстро=40052",
    "замедлять=40053",
    "Скорость по умолчанию(s)=40046",
    "<",
    "Громкость>",
    "Громкость вверх(Up Key)=40042",
    "Громкость вниз(Down Key)=40043",
    "Режим без звука вкл./выкл.(m)=40044",
    "<",
};
// The list popup's texts themselves begin with a letter and "=", so each line holds two "=".
const QStringList kListMenu{"A=Все=40018", "N=Обычный=40019", "E=Событие=40020", "M=Движение=40021"};

// Checks the embedded menu against the outlines above, then a QMenu built from it, then an
// out-of-range popup, then faulty sources.
TEST(MenuResource, BothPopupsAsStoredAndFaultyFilesNamed)
{
    const MenuResource& menu = MenuResource::Embedded();
    ASSERT_EQ(menu.popups.size(), 2u);
    EXPECT_EQ(menu.popups[0].text, QStringLiteral("&File"));
    EXPECT_EQ(Outline(menu.popups[0].items), kWindowMenu);
    EXPECT_EQ(menu.popups[1].text, QStringLiteral("List Panel Menu"));
    EXPECT_EQ(Outline(menu.popups[1].items), kListMenu);

    QMenu built;
    // BuildPopup turns separators into separator actions and submenus into actions with a menu.
    // Each action keeps its command in its data.
    ASSERT_TRUE(MenuResource::BuildPopup(MenuResource::kWindowPopup, built));
    ASSERT_EQ(built.actions().size(), 11);
    EXPECT_EQ(built.actions()[0]->data().toInt(), 40051);
    EXPECT_TRUE(built.actions()[1]->isSeparator());
    ASSERT_TRUE(built.actions()[8]->menu());
    // Action 8 is the brightness submenu. Its third item carries 40045, the same command that B
    // has in the accelerator table.
    EXPECT_EQ(built.actions()[8]->menu()->actions()[2]->data().toInt(), 40045);
    QMenu none;
    // Only popups 0 and 1 exist, so index 2 returns false and leaves the menu untouched.
    EXPECT_FALSE(MenuResource::BuildPopup(2, none));
    EXPECT_TRUE(none.actions().isEmpty());

    // Command 0 and a backslash in the text both fail the ITEM format. An unclosed POPUP is
    // reported at the end of the file, with no line number.
    const std::pair<const char*, const char*> faults[] = {
        {"ITEM\t1\tx\n", "m.tsv:1: an item outside a POPUP"},
        {"POPUP\ta\nITEM\t0\tx\nEND\n", "m.tsv:2: not \"ITEM<TAB>command<TAB>text\""},
        {"POPUP\ta\nITEM\t1\tx\\q\nEND\n", "m.tsv:2: not \"ITEM<TAB>command<TAB>text\""},
        {"END\n", "m.tsv:1: END without POPUP"},
        {"POPUP\ta\nPOPUP\tb\nEND\n", "m.tsv: POPUP without END"},
        {"POPUP\ta\nMENUITEM\t1\tx\nEND\n", "m.tsv:2: unknown line"},
    };
    for (const auto& [text, error] : faults) {
        const MenuResourceParse parsed = MenuResource::Parse(text, QStringLiteral("m.tsv"));
        EXPECT_FALSE(parsed.menu) << text;
        EXPECT_EQ(parsed.error, QString::fromUtf8(error)) << text;
    }
}

// ---- The window ----

// Counts the key presses that reach a widget (after the application's
// filters).
class KeySpy : public QObject {
public:
    // The spy has no parent, and destroying it removes its filter, so a spy on the stack watches
    // only for its own scope.
    explicit KeySpy(QObject* watched) { watched->installEventFilter(this); }
    std::vector<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        // Returning false lets every event go on, so the spy only records.
        return false;
    }
};

// Adds helpers to the main window fixture for sending keys and for working real, modal context
// menus.
class KeysTest : public MainWindowTest {
protected:
    // Sends press and release synchronously with no scan code, so only the key code and modifiers
    // reach the router.
    void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(widget, &release);
    }

    // One entry current, and snapshots written at once.
    void GiveEntry()
    {
        // One event recording is made current; the commands' guards require an entry before they
        // reach the player.
        hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT}));
        // Writes an 8x8 red PNG at the requested path at once, so the snapshot file exists when
        // the call returns.
        player->onSnapshot = [](const QString& path, const QString&) {
            testsupport::WriteFileBytes(path, testsupport::PngOf(QSize(8, 8), Qt::red));
        };
    }

    // Opens a context menu through `open` and picks the item at `path`
    // (texts, down through submenus; empty: the menu is closed). The first
    // menu's outline, as the user saw it.
    QStringList PickFromContextMenu(const std::function<void()>& open, const QStringList& path,
                                    const std::function<void(QMenu* top, QMenu* sub)>& look = {})
    {
        // QMenu::exec blocks inside open(), so the work is done by a 5 ms timer that fires inside
        // the menu's own event loop.
        QStringList shown;
        // Each menu is handled once; a menu still visible on a later tick is skipped.
        std::vector<QMenu*> seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || std::find(seen.begin(), seen.end(), menu) != seen.end())
                return;
            seen.push_back(menu);
            // Only the first menu's entries are recorded, with separators as "-". Its position is
            // stored for popupAt.
            if (seen.size() == 1) {
                for (QAction* action : menu->actions())
                    shown.append(action->isSeparator() ? QStringLiteral("-") : action->text());
                popupAt = menu->pos();
            }
            // Depth is the menu's place in the chain (0 for the top menu, 1 for a submenu) and
            // indexes the path.
            const std::size_t depth = seen.size() - 1;
            QAction* target = nullptr;
            for (QAction* action : menu->actions()) {
                // If several actions share the text, the last one wins.
                if (depth < std::size_t(path.size()) && action->text() == path[qsizetype(depth)])
                    target = action;
            }
            // An empty path, or a text that is not found, closes every open popup. That ends exec
            // and lets open() return.
            if (!target) {
                while (QWidget* open = QApplication::activePopupWidget())
                    open->close();
                return;
            }
            menu->setActiveAction(target);
            if (target->menu())
                return;  // the submenu opens; the next tick takes it
            // The callback runs while both menus are still on screen, before the item is
            // triggered.
            if (look)
                look(seen.front(), seen.size() > 1 ? seen.back() : nullptr);
            // Return triggers the active item, which closes the menus and runs its command.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &enter);
        });
        // Started before open(), because open() does not return until the menu is gone; the timer
        // is destroyed on return.
        poll.start(5);
        open();
        return shown;
    }

    void RightClick(QWidget* widget)
    {
        // Far from the pointer: the menu opens where the pointer is.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
        // Delivered synchronously, so a menu opened by the handler runs its exec inside this call.
        QCoreApplication::sendEvent(widget, &request);
    }

    // Position of the first menu seen by the last PickFromContextMenu; it is left unchanged if no
    // menu opened.
    QPoint popupAt;
};

// With no entry and the slider disabled, every keyboard command must do nothing. With an entry,
// each must make exactly one player call or have its one side effect.
TEST_F(KeysTest, EachCommandWithItsGuard)
{
    Open();
    struct Run {
        int id;
        Qt::KeyboardModifiers modifiers;
        const char* call;  // the player's, or empty when nothing happens
    };
    // Without an entry, and with the position slider disabled.
    player->sliderEnabled = false;
    // All thirteen commands are guarded. Even the map command 40047 and print with Ctrl do nothing
    // here, as the checks after the loop show.
    for (const Run run : {Run{40038, {}, ""},
                          {40039, {}, ""},
                          {40037, {}, ""},
                          {40047, {}, ""},
                          {40034, Qt::ControlModifier, ""},
                          {40040, {}, ""},
                          {40041, {}, ""},
                          {40068, {}, ""},
                          {40069, {}, ""},
                          {40059, {}, ""},
                          {40060, {}, ""},
                          {40061, {}, ""},
                          {40062, {}, ""}}) {
        window->ExecuteCommand(run.id, run.modifiers);
        EXPECT_TRUE(player->calls.empty()) << run.id;
    }
    EXPECT_EQ(map->popups, 0);
    EXPECT_TRUE(dialogs.printed.empty());

    GiveEntry();
    player->sliderEnabled = true;
    // Brightness moves by 2 and speed by 1 per step (see the next case), so these values are one
    // step from the fixture's slider positions.
    for (const Run run : {Run{40038, {}, "OnBnClickedPlayBtn"},
                          {40039, {}, "OnBnClickedPreviousBtn"},
                          {40037, {}, "OnBnClickedNextBtn"},
                          {40040, {}, "OnBnClickedForwardBtn"},
                          {40069, {}, "OnBnClickedForwardBtn"},
                          {40041, {}, "OnBnClickedRewindBtn"},
                          {40068, {}, "OnBnClickedRewindBtn"},
                          {40045, {}, "OnBnClickedBrightnessDefaultBtn"},
                          {40046, {}, "OnBnClickedSpeedDefaultBtn"},
                          {40044, {}, "OnBnClickedMuteBtn"},
                          {40042, {}, "StepVolume(1)"},
                          {40043, {}, "StepVolume(-1)"},
                          {40052, {}, "ChangeVideoPlaySpeedFromSpeedSlider(5)"},
                          {40053, {}, "ChangeVideoPlaySpeedFromSpeedSlider(4)"},
                          {40056, {}, "ChangeVideoBrightnessFromBrightnessSlider(52)"}}) {
        // Cleared for each command, so each must produce exactly one call.
        player->calls.clear();
        window->ExecuteCommand(run.id, run.modifiers);
        EXPECT_EQ(player->calls, std::vector<std::string>{run.call}) << run.id;
    }
    window->ExecuteCommand(40047);
    EXPECT_EQ(map->popups, 1);
    // Without Ctrl held, 40034 does nothing.
    window->ExecuteCommand(40034);
    EXPECT_TRUE(dialogs.printed.empty()) << "print only with Ctrl down";
    window->ExecuteCommand(40034, Qt::ControlModifier);
    EXPECT_EQ(dialogs.printed.size(), 1u);
    // 40033 asks the dialogs for one cut entry; 40051 starts the file picker once.
    window->ExecuteCommand(40033);
    EXPECT_EQ(dialogs.cutEntries.size(), 1u);
    window->ExecuteCommand(40051);
    EXPECT_EQ(pickerStarts.size(), 1);
}

// Each step command calls the player even at an end of its range, with the value clamped.
TEST_F(KeysTest, SliderStepsStayInTheRangeAndAlwaysFollowUp)
{
    Open();
    // From 50, three steps down of 2 each give 48, 46 and 44.
    player->brightness.SetPos(50);
    for (int i = 0; i < 3; ++i)
        window->ExecuteCommand(40057);
    EXPECT_EQ(player->calls, (std::vector<std::string>{"ChangeVideoBrightnessFromBrightnessSlider(48)",
                                                       "ChangeVideoBrightnessFromBrightnessSlider(46)",
                                                       "ChangeVideoBrightnessFromBrightnessSlider(44)"}));
    player->calls.clear();
    player->brightness.SetPos(1);
    // From 1, a step down gives 0, and a second step still gives 0. From 100, a step up stays at
    // 100.
    window->ExecuteCommand(40057);
    window->ExecuteCommand(40057);
    player->brightness.SetPos(100);
    window->ExecuteCommand(40056);
    // Speed stays at 7 going up and at 1 going down.
    player->speed.SetPos(7);
    window->ExecuteCommand(40052);
    player->speed.SetPos(1);
    window->ExecuteCommand(40053);
    EXPECT_EQ(player->calls, (std::vector<std::string>{"ChangeVideoBrightnessFromBrightnessSlider(0)",
                                                       "ChangeVideoBrightnessFromBrightnessSlider(0)",
                                                       "ChangeVideoBrightnessFromBrightnessSlider(100)",
                                                       "ChangeVideoPlaySpeedFromSpeedSlider(7)",
                                                       "ChangeVideoPlaySpeedFromSpeedSlider(1)"}));
}

// Inside a pane, a key in the accelerator table runs its command, and no key, in the table or not,
// reaches the focused widget.
TEST_F(KeysTest, InsideAPaneATableKeyRunsItsCommandAndEveryOtherPressIsSwallowed)
{
    realList = true;
    Open();
    window->OpenVideoFiles({QStringLiteral("/card/")}, {});
    auto* pane = static_cast<VideoListControl*>(listPane);
    CSkinListCtrl* rows = pane->ListControl();
    // Two rows plus a NEW_VIDEO_PLAY at the map mean the load has finished and an entry is
    // current.
    ASSERT_TRUE(Eventually([&] { return rows->GetItemCount() == 2 && Delivered("map", NEW_VIDEO_PLAY); }));
    rows->SetUserClicked(false);
    rows->SelectItem(1);
    KeySpy reachedList(rows);

    // Down is 40043 in the table, so it lowers the volume instead of moving the selection.
    Press(rows, Qt::Key_Down);
    EXPECT_EQ(player->calls, std::vector<std::string>{"StepVolume(-1)"});
    EXPECT_EQ(rows->GetSelectedItem(), 1) << "the list did not move";
    // W is in the table but makes no player call; X is not in the table. Both are swallowed.
    Press(rows, Qt::Key_W);
    Press(rows, Qt::Key_X);
    // Space on a filter button runs play rather than toggling the button.
    Press(pane->Button(FilterButton::Event), Qt::Key_Space);
    EXPECT_TRUE(reachedList.keys.empty());
    EXPECT_EQ(player->calls, (std::vector<std::string>{"StepVolume(-1)", "OnBnClickedPlayBtn"}));
    EXPECT_FALSE(pane->Button(FilterButton::Event)->GetCheck()) << "Space pressed no filter button";

    // The floating map is a window of its own, still the map's pane.
    map->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Changing the window flags hides a widget, so it has to be shown again.
    map->show();
    ASSERT_TRUE(map->isWindow());
    KeySpy reachedMap(map);
    // M runs mute, and Q, which is not in the table, is swallowed just the same. The map is still
    // routed as a pane although it is a window of its own.
    Press(map, Qt::Key_M);
    Press(map, Qt::Key_Q);
    EXPECT_EQ(player->calls.back(), "OnBnClickedMuteBtn");
    EXPECT_TRUE(reachedMap.keys.empty());
}

// At the window level, only Return, Enter, Space on buttons, F10, Alt and Alt+Space are taken. Tab
// and other keys pass on, and a modal dialog keeps its own keys.
TEST_F(KeysTest, AtTheWindowsLevelOnlyEnterEscAndAltAreSwallowedAndDialogsAreNotRouted)
{
    realList = true;
    Open();
    KeySpy reachedWindow(window.get());
    CButtonStyle* open = window->ToolbarButton(MainWindowId::OpenButton);
    KeySpy reachedButton(open);
    // None of Return, Enter or Space clicks the focused toolbar button, so the picker never
    // starts.
    Press(open, Qt::Key_Return);
    Press(open, Qt::Key_Enter);
    Press(open, Qt::Key_Space);
    EXPECT_TRUE(pickerStarts.isEmpty()) << "no key pressed the button";
    // F10, Alt alone and Alt+Space are swallowed; Tab and Ctrl+X reach the window.
    for (int key : {Qt::Key_F10, Qt::Key_Alt})
        Press(window.get(), key, key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
    Press(window.get(), Qt::Key_Space, Qt::AltModifier);
    Press(window.get(), Qt::Key_Tab);
    Press(window.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(reachedButton.keys.empty());
    EXPECT_EQ(reachedWindow.keys, (std::vector<int>{Qt::Key_Tab, Qt::Key_X})) << "the rest passes";

    // Tab moves the focus on from the window to the list's rows.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    window->setFocus();
    // Focus must be on the window itself, so that Tab starts from it.
    ASSERT_EQ(QApplication::focusWidget(), window.get());
    Press(window.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<VideoListControl*>(listPane)->ListControl());

    // A dialog over the window gets its own keys: Space does not play, Esc
    // closes it and leaves the view alone.
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT}));
    QDialog dialog(window.get());
    // OnNextModal runs the callback once the dialog's exec shows it, so the keys reach the dialog
    // inside its own loop.
    testsupport::OnNextModal<QDialog>([&](QDialog* shown) {
        Press(shown, Qt::Key_Space);
        Press(shown, Qt::Key_Escape);
    });
    // Escape rejects the dialog. No key reached the window's router: the player had no call and
    // the maximized flag stays unset.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(player->calls.empty());
    EXPECT_FALSE(hub->GetMaximized());

    // Alt+F4 is the close.
    Press(window.get(), Qt::Key_F4, Qt::AltModifier);
    // Alt+F4 stops the hub, hides the window and writes the options file.
    EXPECT_FALSE(hub->GetRunning());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(testsupport::ReadFileBytes(OptionsPath()).contains("PLAY_VALUE=5"));
}

// The player's and the window's context menus both show the window popup and run its commands; the
// list's menu sets the filter.
TEST_F(KeysTest, ContextMenusOpenAtThePointerAndEachItemRunsItsCommand)
{
    realList = true;
    Open();
    GiveEntry();
    // The position is read back, since the platform may place the cursor somewhere other than
    // asked.
    QCursor::setPos(window->mapToGlobal(QPoint(300, 200)));
    const QPoint pointer = QCursor::pos();

    // The player passes the request up: the window's menu.
    const QStringList shown = PickFromContextMenu([&] { RightClick(player); }, {});
    ASSERT_EQ(shown.size(), 11);
    EXPECT_EQ(shown[0], QStringLiteral("открыть файл(Ctrl+O)"));
    EXPECT_EQ(shown[10], QStringLiteral("Громкость"));
    // The menu must lie within 2 pixels of the pointer.
    EXPECT_LE((popupAt - pointer).manhattanLength(), 2) << "at the pointer, not at the request's point";

    struct Item {
        QStringList path;
        const char* call;
    };
    // Slider values carry over from pick to pick: brightness goes from 50 to 48 and back to 50,
    // and speed from 4 to 5 and back to 4.
    const Item items[] = {
        {{"Воспроизведение/пауза(Space)"}, "OnBnClickedPlayBtn"},
        {{"Назад(<-)"}, "OnBnClickedRewindBtn"},
        {{"Вперед(->)"}, "OnBnClickedForwardBtn"},
        {{"Предыдущий(Page Down)"}, "OnBnClickedNextBtn"},
        {{"Следующий(Page Up)"}, "OnBnClickedPreviousBtn"},
        {{"Яркость", "мрачно"}, "ChangeVideoBrightnessFromBrightnessSlider(48)"},
        {{"Яркость", "ярко"}, "ChangeVideoBrightnessFromBrightnessSlider(50)"},
        {{"Яркость", "Яркость по умолчанию(b)"}, "OnBnClickedBrightnessDefaultBtn"},
        {{"Скорость", "быстро"}, "ChangeVideoPlaySpeedFromSpeedSlider(5)"},
        {{"Скорость", "замедлять"}, "ChangeVideoPlaySpeedFromSpeedSlider(4)"},
        {{"Скорость", "Скорость по умолчанию(s)"}, "OnBnClickedSpeedDefaultBtn"},
        {{"Громкость", "Громкость вверх(Up Key)"}, "StepVolume(1)"},
        {{"Громкость", "Громкость вниз(Down Key)"}, "StepVolume(-1)"},
        {{"Громкость", "Режим без звука вкл./выкл.(m)"}, "OnBnClickedMuteBtn"},
    };
    for (const Item& item : items) {
        player->calls.clear();
        // Each pick opens a fresh menu from the window itself and walks the submenus by their
        // texts.
        PickFromContextMenu([&] { RightClick(window.get()); }, item.path);
        EXPECT_EQ(player->calls, std::vector<std::string>{item.call}) << item.path.join('/').toStdString();
    }
    // The open-file item starts the picker, as 40051 does.
    PickFromContextMenu([&] { RightClick(player); }, {QStringLiteral("открыть файл(Ctrl+O)")});
    EXPECT_EQ(pickerStarts.size(), 1);

    // The list keeps its own.
    auto* pane = static_cast<VideoListControl*>(listPane);
    hub->SetVideoFiles(entries.MakeTypes({RECORDING_EVENT, RECORDING_NORMAL}));
    // The list fills only after VIDEO_FILES_OPENED is posted and delivered.
    hub->Post(VIDEO_FILES_OPENED);
    ASSERT_TRUE(Eventually([&] { return pane->ListControl()->GetItemCount() == 2; }));
    const QStringList listed =
        PickFromContextMenu([&] { RightClick(pane->ListControl()->viewport()); }, {QStringLiteral("N=Обычный")});
    EXPECT_EQ(listed, (QStringList{"A=Все", "N=Обычный", "E=Событие", "M=Движение"}));
    EXPECT_EQ(hub->GetFilterType(), 2);
    EXPECT_EQ(pane->ListControl()->GetItemCount(), 1);
    // A right click on the pane also opens the list's menu. A resets the filter to 0, and both
    // rows return.
    PickFromContextMenu([&] { RightClick(pane); }, {QStringLiteral("A=Все")});
    EXPECT_EQ(hub->GetFilterType(), 0);
    EXPECT_EQ(pane->ListControl()->GetItemCount(), 2);
}

// Same fixture, used for the saved context-menu picture.
class ContextMenuScreenshots : public KeysTest {};

TEST_F(ContextMenuScreenshots, TheWindowsMenuWithTheBrightnessSubmenuOpen)
{
    realList = true;
    Open();
    // The video area black, as the player pane shows it between pictures.
    QPalette black = player->palette();
    black.setColor(QPalette::Window, Qt::black);
    player->setPalette(black);
    player->setAutoFillBackground(true);
    // The loader gives the two rows their dates and times, so the list in the picture is filled.
    loader = [this](const LoaderCall&) {
        return ApplicationHub::Entries{
            entries.Make(RECORDING_EVENT, QStringLiteral("2013-04-05"), QStringLiteral("12:00:00")),
            entries.Make(RECORDING_NORMAL, QStringLiteral("2013-04-05"), QStringLiteral("12:34:56"))};
    };
    window->OpenVideoFiles({QStringLiteral("/card/")}, {});
    ASSERT_TRUE(Eventually([&] { return Delivered("map", NEW_VIDEO_PLAY); }));
    // Room on the right of the pointer for the submenu on the offscreen screen.
    QCursor::setPos(window->mapToGlobal(QPoint(120, 150)));
    // Filled only inside the callback, while both menus are open.
    QImage picture;
    PickFromContextMenu([&] { RightClick(player); }, {QStringLiteral("Яркость"), QStringLiteral("ярко")},
                        [&](QMenu* top, QMenu* sub) {
                            ASSERT_TRUE(sub);
                            picture = testsupport::Grab(*window);
                            QPainter painter(&picture);
                            const QPoint origin = window->mapToGlobal(QPoint(0, 0));
                            painter.drawImage(top->pos() - origin, testsupport::Grab(*top));
                            painter.drawImage(sub->pos() - origin, testsupport::Grab(*sub));
                            EXPECT_GT(sub->pos().x(), top->pos().x()) << "the submenu beside its menu";
                        });
    // A null picture means the callback never ran, so no submenu item was reached.
    ASSERT_FALSE(picture.isNull());
    // One brightness step up from the fixture's position; the item ran after the picture was
    // taken.
    EXPECT_EQ(player->calls, std::vector<std::string>{"ChangeVideoBrightnessFromBrightnessSlider(52)"});
    EXPECT_TRUE(testsupport::SaveScreenshot(picture, QStringLiteral("context-menu")));
}

}  // namespace
}  // namespace uitest
