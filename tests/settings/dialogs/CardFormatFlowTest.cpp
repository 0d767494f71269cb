/*
 * Drives the settings dialog's card-format flow from end to end, over fixture drives and either a
 * fake formatter or one backed by a fake bus. Each test opens the dialog on a card, scripts the
 * notifier's answers and clicks the button that starts the format. It then spins the event loop
 * until the dialog stops being busy. The checks cover which formatter methods ran and in what
 * order, how often playback was stopped, the exact sequence of message texts, and which drive the
 * list selects afterwards. The cases show this order: first question, guard, playback stop,
 * SetLabel, second question, Format.
 */
#include "SettingsDialogFixture.h"

#include "platform/dbus/UDisksCardFormatter.h"
#include "settings/SettingsDialogRules.h"
#include "support/EventLoop.h"
#include "support/FakeUDisksBus.h"

#include <QSignalSpy>
#include <QTest>
#include <sys/sysmacros.h>

using namespace settingstest;
using testsupport::FakeCardFormatter;
using Answer = UserNotifier::Button;
using Method = FakeCardFormatter::Method;

namespace {

class CardFormat : public SettingsDialogTest {
public:
    // Two cards; the dialog opened on the second.
    void OpenOnCard()
    {
        // Card() derives the disk letter from the index, so OTHER is sdb1 and CARD is sdc1; the
        // per-call checks below prove that only CARD's root reaches the formatter.
        other = AddCard("OTHER", 0);
        card = AddCard("CARD", 1);
        OpenDialog(card);
    }

    void RunFormat(std::vector<Answer> answers)
    {
        // The notifier hands out the answers in order, one for each question box the flow shows.
        notifier.ScriptAnswers(std::move(answers));
        Button(1018)->click();
        // A failed ASSERT in a void helper only returns from the helper, so the calling test keeps
        // running after a timeout and its later checks fail too.
        ASSERT_TRUE(testsupport::RunUntil([&] { return !dialog->Busy(); }));
    }

    std::vector<Method> Methods() const
    {
        // Reduces the recorded calls to their methods, so each case compares the order and count
        // of calls as one vector.
        std::vector<Method> methods;
        for (const FakeCardFormatter::Call& call : formatter->Calls())
            methods.push_back(call.method);
        return methods;
    }

    QString ConfirmText() const
    {
        // value() throws std::bad_optional_access if the card is no longer listed, so call this
        // while the card is plugged in.
        const std::optional<DriveInfo> drive = drives->Find(card);
        // The expected second question is built from the drive's info and the list entry text
        // "label(root)", e.g. "CARD(<root>/)".
        return FormatConfirmationText(drive.value(), "CARD(" + card + ")");
    }

    QString other;
    QString card;
};

TEST_F(CardFormat, FollowsTheAnswersTheGuardAndTheOutcome)
{
    // One scenario: the answers given, an optional outcome scripted onto the fake, extra setup,
    // the expected methods, the playback-stop count and the expected box texts.
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::optional<FormatOutcome> scripted;
        std::function<void(CardFormat&)> arrange;
        std::vector<Method> calls;
        // 0 when the flow ends at the first question or at the guard, and 1 once it passes the
        // guard; even cancelling the second question leaves one stop, because SetLabel already
        // ran.
        int stops;
        std::function<std::vector<QString>(CardFormat&)> boxes;
    };
    // Every case shows this first question.
    const QString ask = Text(227);
    const std::vector<Case> cases = {
        {"Cancel on the first question",
         {Answer::Cancel},
         {},
         {},
         {},
         0,
         [&](CardFormat&) { return std::vector<QString>{ask}; }},
        {"read-only card",
         {Answer::Ok},
         {},
         [](CardFormat& t) {
             // Replaces the card with the same device marked read-only at the same root, so the
             // guard refuses it before any stop or formatter call.
             t.fixture.Unplug(t.card);
             testsupport::FixtureDevice locked = Card(1, "CARD");
             locked.readOnly = true;
             t.fixture.AddDrive(locked, t.card.toUtf8());
         },
         {},
         0,
         [&](CardFormat&) {
             // The refusal is Text(7005) and Text(7010) joined by a newline, in a single box.
             return std::vector<QString>{ask, Text(7005) + "\n" + Text(7010)};
         }},
        {"Cancel on the second question",
         {Answer::Ok, Answer::Cancel},
         {},
         {},
         {Method::SetLabel},
         1,
         [&](CardFormat& t) {
             return std::vector<QString>{ask, t.ConfirmText()};
         }},
        {"formatted",
         {Answer::Ok, Answer::Ok},
         {},
         {},
         {Method::SetLabel, Method::Format},
         1,
         [&](CardFormat& t) {
             return std::vector<QString>{ask, t.ConfirmText()};
         }},
        {"label not set: the format goes on",
         {Answer::Ok, Answer::Ok},
         CardFormatter::Failure(FormatProblem::Failed, "fatlabel failed"),
         {},
         {Method::SetLabel, Method::Format},
         1,
         [&](CardFormat& t) {
             return std::vector<QString>{ask, t.ConfirmText()};
         }},
        {"format failed",
         {Answer::Ok, Answer::Ok},
         CardFormatter::Failure(FormatProblem::Failed, "mkfs failed"),
         [](CardFormat& t) { t.formatter->Script(CardFormatter::Success()); },
         {Method::SetLabel, Method::Format},
         1,
         [&](CardFormat& t) {
             // This case scripts a success through arrange before the failure, so the failure
             // falls on Format and adds an error box; with the failure alone, as in the case
             // above, SetLabel fails and no extra box appears.
             return std::vector<QString>{ask, t.ConfirmText(), Text(7005)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per case keeps Calls() to this case; the services' factory returns whatever
        // the member holds when it is called, so the swap is picked up.
        formatter = std::make_shared<FakeCardFormatter>();
        stops = 0;
        notifier.Clear();
        OpenOnCard();
        if (c.arrange)
            c.arrange(*this);
        if (c.scripted)
            formatter->Script(*c.scripted);
        Choose(List(1056), 4);
        RunFormat(c.answers);

        EXPECT_EQ(Methods(), c.calls);
        for (const FakeCardFormatter::Call& call : formatter->Calls()) {
            EXPECT_EQ(call.drive.root, card) << "only the selected card";
            // Every call, SetLabel or Format, carries the same label.
            EXPECT_EQ(call.label, "Tarsim");
        }
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(MessageTexts(), c.boxes(*this));
        const std::vector<RecordingNotifier::Box> boxes = notifier.Boxes();
        // Indexing [0] relies on every case showing at least the first question.
        EXPECT_EQ(boxes[0].defaultButton, Answer::Ok);
        // The second box is checked only when it is a question; in the read-only case it is the
        // refusal.
        if (boxes.size() > 1 && boxes[1].kind == RecordingNotifier::Kind::Asked) {
            EXPECT_EQ(boxes[1].defaultButton, Answer::Cancel) << "the second question defaults to Cancel";
        }
        EXPECT_EQ(List(1015)->currentText(), "CARD(" + card + ")");
        EXPECT_EQ(dialog->currentSetup->spkVol, 4) << "the model keeps its values";
        // Both cards are unplugged so the next iteration's OpenOnCard adds them afresh.
        fixture.Unplug(card);
        fixture.Unplug(other);
    }
}

TEST_F(CardFormat, RamDiskIsRefusedBeforeAnythingStops)
{
    // Major 252 with name zram0 is the RAM-disk case the guard must refuse.
    fixture.AddDrive({.name = "zram0", .major = 252, .minor = 0, .label = "RAM"}, fixture.MakeFolder("RAM").toUtf8(),
                     "ext4");
    // The RAM drive is the only one added, so front() is it.
    const QString ram = drives->Listed().front().root;
    OpenDialog(ram);
    // The button is enabled, so the refusal happens on click and not by disabling the button.
    ASSERT_TRUE(Button(1018)->isEnabled());
    RunFormat({Answer::Ok});
    EXPECT_TRUE(formatter->Calls().empty());
    EXPECT_EQ(stops, 0);
    // Zero factory calls shows the guard runs before the formatter is made.
    EXPECT_EQ(formattersMade, 0) << "the formatter is made at the first format that gets that far";
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{Text(227), Text(7005) + "\n" + Text(7009)}));
}

TEST_F(CardFormat, WhileFormattingTheDialogTakesNoInputThenSelectsTheCardWhereverItIs)
{
    OpenOnCard();
    const QString confirm = ConfirmText();
    dialog->show();
    Choose(List(1056), 0);
    // With Hold on, the fake keeps each call pending until Release, so the test controls when
    // SetLabel and Format finish.
    formatter->Hold(true);
    notifier.ScriptAnswers({Answer::Ok, Answer::Ok});
    Button(1018)->click();
    ASSERT_TRUE(testsupport::RunUntil([&] { return formatter->Calls().size() == 1; }));
    formatter->Release();
    // Format is now pending and the dialog stays busy, so the input attempts below happen
    // mid-format.
    ASSERT_TRUE(testsupport::RunUntil([&] { return formatter->Calls().size() == 2; }));
    ASSERT_TRUE(dialog->Busy());

    QSignalSpy finished(dialog.get(), &QDialog::finished);
    // None of these clicks, keys or close requests may finish or hide the dialog while it is busy.
    Button(1054)->click();
    Button(1055)->click();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(List(1015)->isEnabled());
    EXPECT_FALSE(Button(1054)->isEnabled());

    // Meanwhile a stick that sorts first is plugged in, and the card comes
    // back under its new label at a new folder.
    fixture.AddDrive({.name = "sdh1", .disk = "sdh", .major = 8, .minor = 113, .label = "STICK", .removable = true},
                     "/media/a/STICK");
    // Only the device name and numbers stay the same, while root, label and uuid change; the
    // dialog must still find the card from them.
    fixture.Unplug(card);
    const QString moved = fixture.MakeFolder("Tarsim") + '/';
    testsupport::FixtureDevice renamed = Card(1, "Tarsim");
    renamed.uuid = "5678-0001";
    fixture.AddDrive(renamed, moved.toUtf8());
    formatter->Release();
    ASSERT_TRUE(testsupport::RunUntil([&] { return !dialog->Busy(); }));

    // The new stick sorts ahead of the card in the list.
    EXPECT_EQ(List(1015)->itemText(0), "STICK(/media/a/STICK/)");
    EXPECT_EQ(List(1015)->currentText(), "Tarsim(" + moved + ")");
    EXPECT_TRUE(Button(1018)->isEnabled());
    EXPECT_TRUE(List(1015)->isEnabled());
    EXPECT_EQ(dialog->currentSetup->spkVol, 0) << "the edit survives the format";
    EXPECT_EQ(List(1056)->currentText(), "Отключено");
    Get<QCheckBox>(1029)->click();
    Button(1054)->click();
    EXPECT_EQ(finished.count(), 1);
    // The file is saved under the card's new root, not the one the dialog opened on.
    EXPECT_EQ(testsupport::ReadFileBytes(moved + "time.cfg"), TimeFile13) << "written under the new root";
    EXPECT_EQ(dialog->options.drivePath, moved);
    EXPECT_EQ(static_cast<CVelmarkSetupData*>(dialog->setupData)->basePath, moved);
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{Text(227), confirm}));
}

TEST_F(CardFormat, CardGoneAfterTheFormatLeavesNothingChosen)
{
    OpenOnCard();
    formatter->Hold(true);
    notifier.ScriptAnswers({Answer::Ok, Answer::Ok});
    Button(1018)->click();
    ASSERT_TRUE(testsupport::RunUntil([&] { return formatter->Calls().size() == 1; }));
    // Scripted after the first call is recorded, so the outcome applies to Format.
    formatter->Script(CardFormatter::Success({}, FormatNotice::NotRemounted, "put it back"));
    formatter->Release();
    ASSERT_TRUE(testsupport::RunUntil([&] { return formatter->Calls().size() == 2; }));
    // The card disappears while Format is still pending, so no entry matches it when the format
    // ends.
    fixture.Unplug(card);
    formatter->Release();
    ASSERT_TRUE(testsupport::RunUntil([&] { return !dialog->Busy(); }));

    // Only OTHER is left, and nothing is selected.
    EXPECT_EQ(List(1015)->count(), 1);
    EXPECT_EQ(List(1015)->currentIndex(), -1);
    EXPECT_FALSE(Button(1018)->isEnabled());
    EXPECT_EQ(notifier.Boxes().back().text, Text(7006));
    notifier.Clear();
    // With no drive chosen, finishing the dialog shows Text(297).
    Button(1054)->click();
    EXPECT_EQ(MessageTexts(), std::vector<QString>{Text(297)});
}

// The program's chain (guard, then udisks2) over a bus that answers as
// udisks2 does.
TEST_F(CardFormat, UdisksAnswersAreWordedForTheUser)
{
    // Each case gives a bus setup, the card's sector count and the expected third box text.
    struct Case {
        const char* name;
        std::function<void(testsupport::FakeUDisksBus&)> arrange;
        quint64 sectors;
        QString message;
    };
    const std::vector<Case> cases = {
        {"busy",
         [](auto& bus) { bus.SetError("Unmount", "org.freedesktop.UDisks2.Error.DeviceBusy", "target is busy"); },
         62333952, Text(7005) + "\n" + Text(7012)},
        {"not authorised",
         [](auto& bus) { bus.SetError("Unmount", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", "no"); },
         62333952, Text(7005) + "\n" + Text(7013)},
        {"small card, old udisks2", [](auto&) {}, 524288, Text(7015)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.Clear();
        testsupport::FixtureDevice device = Card(0, "CARD");
        device.sectors = c.sectors;
        // The folder name is the case name with spaces replaced by hyphens, so each case has its
        // own root.
        const QString root = fixture.MakeFolder(QString::fromLatin1(c.name).replace(' ', '-')) + '/';
        fixture.AddDrive(device, root.toUtf8());
        auto bus = std::make_shared<testsupport::FakeUDisksBus>();
        bus->SetValue("ResolveDevice", QStringList{"/org/freedesktop/UDisks2/block_devices/sdb1"});
        // makedev(8, 17) matches Card(0)'s sdb1 (major 8, minor 17), so the guard's device lookup
        // finds the card.
        bus->SetValue("GetAll org.freedesktop.UDisks2.Block",
                      QVariantMap{{"DeviceNumber", QVariant::fromValue<qulonglong>(makedev(8, 17))},
                                  {"HintSystem", false},
                                  {"ReadOnly", false}});
        bus->SetValue("Get org.freedesktop.UDisks2.Manager Version", QString("2.9.0"));
        // Mount answers with the same root, so the card is found at its old place after the
        // format.
        bus->SetValue("Mount", root);
        c.arrange(*bus);

        // The factory always returns this one chain; stopPlayback is left empty, so stops are not
        // counted here.
        auto chain = std::make_shared<GuardedCardFormatter>(drives, std::make_unique<UDisksCardFormatter>(bus));
        dialog = std::make_unique<CVelmarkOptionDlg>(SettingsServices{.drives = drives,
                                                                      .makeFormatter = [chain] { return chain; },
                                                                      .notifier = notifier,
                                                                      .clock = [this] { return now; },
                                                                      .stopPlayback = {}},
                                                     [this] { return NewModel(); });
        dialog->setupData = NewModel();
        dialog->options.drivePath = root;
        dialog->OnInitDialog();
        RunFormat({Answer::Ok, Answer::Ok});
        // Three boxes: the first question, the confirmation and the result.
        ASSERT_EQ(notifier.Count(), 3u);
        EXPECT_EQ(notifier.Boxes()[2].text, c.message);
        EXPECT_EQ(List(1015)->currentText(), "CARD(" + root + ")");
        fixture.Unplug(root);
    }
}

}  // namespace
