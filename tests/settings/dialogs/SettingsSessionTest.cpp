/*
 * Tests that a SettingsSession reads a card's setup file, shows the option dialog and, on OK,
 * writes back only what the dialog holds. Each test scripts the dialog through a runner that
 * stands in for exec(). It then checks the files left on each card, the OptionRecord the session
 * hands back and the messages the notifier collected. The Session fixture keeps a pointer to the
 * dialog being shown, so its control helpers work only from inside that script.
 */
#include "SettingsDialogFixture.h"

#include "settings/SettingsDialogRules.h"

using namespace settingstest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Adds to SettingsDialogTest a way to drive a real SettingsSession end to end, plus helpers that
// reach the controls of whichever dialog the runner showed last.
class Session : public SettingsDialogTest {
protected:
    // A session over the caller's options; act drives the open dialog and
    // the runner returns its result, as exec() would.
    std::unique_ptr<SettingsSession> Run(const OptionRecord& options, std::function<void(CVelmarkOptionDlg&)> act)
    {
        // The runner captures act and this by reference; that holds because session->Run()
        // finishes before this method returns.
        auto session = std::make_unique<SettingsSession>(Services());
        session->options = options;
        // OnInitDialog must run first so the controls exist before act touches them, and current
        // is set before act so At and Entry resolve against this dialog.
        session->SetDialogRunner([&](QDialog& shown) {
            auto& dialog = static_cast<CVelmarkOptionDlg&>(shown);
            dialog.OnInitDialog();
            current = &dialog;
            act(dialog);
            return dialog.result();
        });
        session->Run();
        // Handed back so a test can read GetOptionRecord after the dialog has closed.
        return session;
    }

    template <typename T>
    T* At(int id) const
    {
        // current is null until a runner has started and is never reset, so call this only from
        // inside act.
        return current->Controls().Get<T>(id);
    }
    int Entry(const QString& label) const
    {
        QComboBox* list = At<QComboBox>(1015);
        // Combo items are matched on the label followed directly by '(': "E" finds "E(...)" but
        // not "EF(...)". The result is -1 when nothing matches.
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i).startsWith(label + u'('))
                return i;
        }
        return -1;
    }
    // Control 1054 is the button these tests treat as OK; the template test checks that it is the
    // default button.
    void Save() const { At<QPushButton>(1054)->click(); }

    CVelmarkOptionDlg* current = nullptr;
};

// saveDirectory and playValue get non-default values so a test can tell values that were kept from
// values that were reset.
OptionRecord WithDrive(const QString& root)
{
    OptionRecord options;
    options.drivePath = root;
    options.saveDirectory = "/home/u/shots";
    options.playValue = 3;
    return options;
}

// The drive combo and the slider are changed before Cancel. Neither card may gain a file, and the
// record must come back field for field as it went in.
TEST_F(Session, CancelWritesNothingAndGivesTheOptionsBack)
{
    const QString e = AddCard("E", 0);
    const QString f = AddCard("F", 1);
    const OptionRecord input = WithDrive(e);
    const auto session = Run(input, [&](CVelmarkOptionDlg& dialog) {
        Choose(At<QComboBox>(1015), Entry("F"));
        At<QSlider>(1061)->setValue(9);
        dialog.OnBnClickedCancel();
    });
    EXPECT_TRUE(Snapshot(e).empty());
    EXPECT_TRUE(Snapshot(f).empty());
    EXPECT_EQ(OptionFields(session->GetOptionRecord()), OptionFields(input));
    EXPECT_EQ(notifier.Count(), 0u);
}

// A model is picked while E is selected, then the drive switches to F and another combo is set.
// Only F is written: E stays empty and F's file differs from the default in its Acc Trigger Level
// line alone.
TEST_F(Session, OkWritesTheModelInUseToItsCardOnly)
{
    const QString e = AddCard("E", 0);
    const QString f = AddCard("F", 1);
    const auto session = Run(WithDrive(e), [&](CVelmarkOptionDlg&) {
        Choose(At<QComboBox>(1015), Entry("E"));
        Choose(At<QComboBox>(1056), 0);
        Choose(At<QComboBox>(1015), Entry("F"));
        Choose(At<QComboBox>(1058), 3);
        At<QSlider>(1061)->setValue(9);
        Save();
    });
    EXPECT_TRUE(Snapshot(e).empty());
    QByteArray expected = DefaultSetupFile;
    expected.replace(SetupLine("Acc Trigger Level", "2"), SetupLine("Acc Trigger Level", "3"));
    EXPECT_EQ(ReadFileBytes(f + "TARSIM/config/setup.cfg"), expected);
    EXPECT_EQ(session->GetOptionRecord().drivePath, f);
    EXPECT_EQ(session->GetOptionRecord().playValue, 9);
    EXPECT_EQ(session->GetOptionRecord().saveDirectory, "/home/u/shots");
    EXPECT_EQ(notifier.Count(), 0u);
}

// A file with non-default values, saved without any change, must come back byte for byte.
TEST_F(Session, UntouchedOkWritesBackWhatItRead)
{
    const QString root = AddCard("CARD", 0);
    QByteArray file = DefaultSetupFile;
    file.replace(SetupLine("Video Quality", "8"), SetupLine("Video Quality", "5"));
    file.replace(SetupLine("Time Zone", "13"), SetupLine("Time Zone", "40"));
    WriteFileBytes(root + "TARSIM/config/setup.cfg", file);
    Run(WithDrive(root), [&](CVelmarkOptionDlg&) { Save(); });
    EXPECT_EQ(ReadFileBytes(root + "TARSIM/config/setup.cfg"), file);
}

// The runner checks the card while the dialog returns. By then time.cfg exists but setup.cfg does
// not, so the setup file is written by the session after the dialog closes.
TEST_F(Session, ClockFileComesFromTheDialogAndSetupFileAfterIt)
{
    const QString root = AddCard("CARD", 0);
    bool setupFileAtReturn = true;
    bool timeFileAtReturn = false;
    auto session = std::make_unique<SettingsSession>(Services());
    session->options = WithDrive(root);
    session->SetDialogRunner([&](QDialog& shown) {
        auto& dialog = static_cast<CVelmarkOptionDlg&>(shown);
        dialog.OnInitDialog();
        dialog.Controls().Get<QCheckBox>(1029)->click();
        dialog.OnBnClickedSave();
        timeFileAtReturn = testsupport::Exists(root + "time.cfg");
        setupFileAtReturn = testsupport::Exists(root + "TARSIM/config/setup.cfg");
        return dialog.result();
    });
    session->Run();
    EXPECT_TRUE(timeFileAtReturn);
    EXPECT_FALSE(setupFileAtReturn);
    EXPECT_EQ(ReadFileBytes(root + "time.cfg"), TimeFile13);
    EXPECT_EQ(ReadFileBytes(root + "TARSIM/config/setup.cfg"), DefaultSetupFile);
}

// The card's file is rewritten while the dialog is open, before the defaults button 1053 is
// pressed. Saving must still give the built-in default file and a record that is default except
// for drivePath.
TEST_F(Session, DefaultsThenOkWriteTheDefaultFileAndDefaultOptions)
{
    const QString root = AddCard("CARD", 0);
    WriteFileBytes(root + "TARSIM/config/setup.cfg", SetupLine("SPK Vol", "4") + SetupLine("Time Zone", "3"));
    OptionRecord input = WithDrive(root);
    input.useLog = true;
    input.ch2HorizontalFlip = true;
    const auto session = Run(input, [&](CVelmarkOptionDlg&) {
        Choose(At<QComboBox>(1058), 0);
        WriteFileBytes(root + "TARSIM/config/setup.cfg", SetupLine("SPK Vol", "1"));
        At<QPushButton>(1053)->click();
        Save();
    });
    // Pins the size of the default file so that an edit to DefaultSetupFile shows up here.
    EXPECT_EQ(DefaultSetupFile.size(), 651);
    EXPECT_EQ(ReadFileBytes(root + "TARSIM/config/setup.cfg"), DefaultSetupFile);
    OptionRecord expected;
    expected.drivePath = root;
    EXPECT_EQ(OptionFields(session->GetOptionRecord()), OptionFields(expected));
}

// A table of failures. arrange runs before the session starts, and afterOk runs inside the runner
// after Save but before the runner returns, so it lands between OK and the session's write.
TEST_F(Session, FailedSetupWriteIsShownAndKeepsTheOldFile)
{
    struct Case {
        const char* name;
        std::function<void(Session&, const QString& root)> arrange;  // before the dialog
        std::function<void(Session&, const QString& root)> afterOk;  // between OK and the write
        std::function<QString(const QString& root)> message;
    };
    const std::vector<Case> cases = {
        {"a file named TARSIM",
         [](Session&, const QString& root) { WriteFileBytes(root + "TARSIM", "not a folder"); },
         {},
         [](const QString& root) {
             return Text(7001) + "\n" + Text(7007) + "\n" + UserNotifier::FileErrorText(root + "TARSIM", ENOTDIR);
         }},
        {"card pulled after OK",
         [](Session&, const QString& root) { WriteFileBytes(root + "TARSIM/config/setup.cfg", "old\r\n"); },
         [](Session& t, const QString& root) { t.fixture.Unplug(root); },
         [](const QString&) { return Text(7001) + "\n" + Text(7003); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.Clear();
        // Each case gets its own card, named after the case with spaces turned to hyphens, and
        // unplugs it at the end of the loop.
        const QString root = AddCard(QString::fromLatin1(c.name).replace(' ', '-'), 0, "CARD");
        c.arrange(*this, root);
        const auto before = Snapshot(root);
        const auto session = Run(WithDrive(root), [&](CVelmarkOptionDlg&) {
            At<QSlider>(1061)->setValue(8);
            Save();
            if (c.afterOk)
                c.afterOk(*this, root);
        });
        // Each case must raise exactly one message, leave the card as it was, and still return the
        // options the dialog held.
        EXPECT_EQ(MessageTexts(), std::vector<QString>{c.message(root)});
        EXPECT_EQ(Snapshot(root), before);
        EXPECT_EQ(session->GetOptionRecord().playValue, 8) << "the options are taken all the same";
        EXPECT_EQ(session->GetOptionRecord().drivePath, root);
        fixture.Unplug(root);
    }
}

// A setup file in the working folder must be ignored. With no drive, combo 1056 has no selection;
// with a card, it shows what the card's default file gives. Over both runs exactly one message
// appears, and only the card receives a file.
TEST_F(Session, SettingsInTheWorkingFolderAreNeverReadOrWritten)
{
    const QString card = AddCard("CARD", 0);
    const QByteArray local = SetupLine("SPK Vol", "4") + SetupLine("Acc Trigger Level", "0");
    WriteFileBytes(workingFolder.Path() + "/TARSIM/config/setup.cfg", local);
    Run(WithDrive(QString()), [&](CVelmarkOptionDlg&) {
        EXPECT_EQ(At<QComboBox>(1056)->currentIndex(), -1);
        Save();
    });
    Run(WithDrive(card), [&](CVelmarkOptionDlg&) {
        EXPECT_EQ(At<QComboBox>(1056)->currentText(), "Нормально");
        Save();
    });
    EXPECT_EQ(MessageTexts(), std::vector<QString>{Text(297)});
    EXPECT_EQ(ReadFileBytes(workingFolder.Path() + "/TARSIM/config/setup.cfg"), local);
    EXPECT_EQ(ReadFileBytes(card + "TARSIM/config/setup.cfg"), DefaultSetupFile);
}

}  // namespace
