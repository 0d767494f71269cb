/*
 * Settings dialog that edits a recorder setup model read from a card, together with the player
 * options: seek step, capture folder and drive. The constructor builds the controls from a dialog
 * template and wires only user-action signals. The first show fills the combos and loads the model
 * for the remembered drive. Choosing another drive replaces the model with a fresh one loaded from
 * that card. Clicks and choices write straight into currentSetup, and Save hands it to setupData
 * after optionally writing the clock file. Formatting is run by CardFormatFlow through three
 * hooks; while it is busy, controls are disabled, a wait cursor is shown, and Save, Cancel and
 * Defaults are ignored.
 */
#include "settings/dialogs/CVelmarkOptionDlg.h"

#include "core/Common.h"
#include "platform/widgets/ChooseFolder.h"
#include "platform/widgets/DialogKeys.h"
#include "platform/widgets/FitTexts.h"
#include "settings/SettingsDialogRules.h"
#include "settings/dialogs/DriveCombo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolTip>

namespace {

using Id = OptionDlgId;
using Vehicle = SettingsListMap::Vehicle;

// The ON/OFF and YES/NO pairs: the first button stores 1, the second 0.
struct OnOffPair {
    Id first;
    Id second;
    // A member pointer into the model. RefreshControls reads through it to pick a button, and
    // OnOffClicked writes 1 or 0 through it.
    int CVelmarkSetupData::*field;
};

// Each entry is used four times: it is grouped in SetUpControls, connected in Connect, shown in
// RefreshControls and stored in OnOffClicked.
constexpr OnOffPair kOnOffPairs[] = {
    {Id::VoiceOn, Id::VoiceOff, &CVelmarkSetupData::recAudioEnable},
    {Id::ScreenSaverOn, Id::ScreenSaverOff, &CVelmarkSetupData::screenSaverEnable},
    {Id::KeepSettingsYes, Id::KeepSettingsNo, &CVelmarkSetupData::sdFormatReserved},
    {Id::BeepOn, Id::BeepOff, &CVelmarkSetupData::touchAudioEnable},
};

constexpr int kSeekStepLow = 1;
constexpr int kSeekStepHigh = 10;
// OnSeekStepChanged stores this value in options.playValue for any position outside 1..10.
constexpr int kSeekStepFallback = 5;

// The date picker accepts only dates from 2000-01-01 to 2099-12-31.
const QDate FirstPickerDate(2000, 1, 1);
const QDate LastPickerDate(2099, 12, 31);

// Turns an OptionDlgId into the integer id used by the control lookup and by SettingsListMap.
int Number(Id id)
{
    return static_cast<int>(id);
}

}  // namespace

// The format flow is given this->services because the parameter of the same name has already been
// moved from.
CVelmarkOptionDlg::CVelmarkOptionDlg(SettingsServices services, ModelFactory newModel, QWidget* parent)
    : CSetupDlg(parent),
      services(std::move(services)),
      newModel(std::move(newModel)),
      formatFlow(this, this->services,
                 CardFormatFlow::Hooks{
                     .selection = [this]() -> std::optional<CardFormatFlow::Selection> {
                         // With no drive selected the hook returns nullopt, and Start then stops
                         // without formatting.
                         const std::optional<DriveInfo> drive = SelectedDrive(DriveList());
                         if (!drive)
                             return std::nullopt;
                         // The combo box's visible text travels with the drive so the second
                         // confirmation can quote it.
                         return CardFormatFlow::Selection{*drive, DriveList().currentText()};
                     },
                     .setBusy = [this](bool on) { SetBusy(on); },
                     .finished = [this](quint64 deviceNumber) { ReselectDevice(deviceNumber); },
                 })
{
    // Controls must exist before texts are fitted and keys installed. SetUpControls runs before
    // Connect, so setting ranges and dates fires no handler.
    controls = DialogBuilder::Build(DialogTemplate::Get(272), this);
    platform::FitTexts(*this);
    platform::InstallDialogKeys(*this, DialogTemplate::Get(272), controls);
    SetUpControls();
    Connect();
}

CVelmarkOptionDlg::~CVelmarkOptionDlg()
{
    // If the dialog is destroyed mid-format, this gives back the wait cursor that SetBusy pushed.
    if (busy)
        QGuiApplication::restoreOverrideCursor();
}

void CVelmarkOptionDlg::SetUpControls()
{
    // The range first, before anything listens: setting it moves the thumb.
    auto* seekStep = Control<QSlider>(Id::SeekStep);
    seekStep->setRange(kSeekStepLow, kSeekStepHigh);
    seekStep->setTickPosition(QSlider::TicksBothSides);
    seekStep->setTickInterval(1);

    const QDateTime now = Now();
    auto* date = Control<QDateEdit>(Id::Date);
    auto* time = Control<QTimeEdit>(Id::Time);
    // Both pickers use the C locale, so the fixed formats below show plain digits. They start
    // disabled, and OnClockClicked enables them only while the clock box is checked.
    for (QDateTimeEdit* picker : {static_cast<QDateTimeEdit*>(date), static_cast<QDateTimeEdit*>(time)}) {
        picker->setLocale(QLocale::c());
        // The control id is read back from the object name to look up the template's "right" flag.
        // If the control is not found, the picker keeps the default alignment.
        const DialogControl* control = DialogTemplate::Get(272).Control(picker->objectName().toInt());
        if (control && control->HasFlag(QStringLiteral("right")))
            picker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        picker->setEnabled(false);
    }
    date->setDisplayFormat(QStringLiteral("yy/MM/dd"));
    date->setCalendarPopup(true);
    date->setDateRange(FirstPickerDate, LastPickerDate);
    // The pickers start at Now(). RefreshControls replaces these values only when the model's date
    // and time texts parse.
    date->setDate(now.date());
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time->setTime(now.time());

    // Each pair is exclusive: a click checks its button and unchecks the
    // other; none is checked until the model is first shown.
    auto pair = [this](Id first, Id second) {
        // The group is parented to the dialog, so it is freed with the dialog.
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        group->addButton(Control<QRadioButton>(first));
        group->addButton(Control<QRadioButton>(second));
    };
    for (const OnOffPair& onOff : kOnOffPairs)
        pair(onOff.first, onOff.second);
    // Car and Truck are exclusive too, but nothing in the model stores them. They only choose
    // which voltage texts are shown.
    pair(Id::Car, Id::Truck);
}

// User actions only: activated and clicked, never currentIndexChanged or
// toggled, so showing a model never stores into it.
void CVelmarkOptionDlg::Connect()
{
    // One activated connection per table list, including voltage and time zone. The list id is
    // captured so OnListChosen knows which field to write.
    for (const SettingsListMap::List& list : SettingsListMap::Lists()) {
        const int id = list.id;
        connect(controls.Get<QComboBox>(id), &QComboBox::activated, this,
                [this, id](int index) { OnListChosen(id, index); });
    }
    connect(&DriveList(), &QComboBox::activated, this, &CVelmarkOptionDlg::OnDriveListChosen);
    for (const OnOffPair& onOff : kOnOffPairs) {
        for (Id id : {onOff.first, onOff.second})
            connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this, id] { OnOffClicked(Number(id)); });
    }
    for (Id id : {Id::Car, Id::Truck})
        connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, &CVelmarkOptionDlg::OnVehicleClicked);
    connect(Control<QCheckBox>(Id::SetClock), &QCheckBox::clicked, this, &CVelmarkOptionDlg::OnClockClicked);

    auto* seekStep = Control<QSlider>(Id::SeekStep);
    // This is valueChanged, unlike the other connections, so the setValue calls in OnInitDialog
    // and RefreshControls also rewrite the step text and options.playValue.
    connect(seekStep, &QSlider::valueChanged, this, &CVelmarkOptionDlg::OnSeekStepChanged);
    // While the thumb is dragged, a tooltip shows the current step at the cursor.
    connect(seekStep, &QSlider::sliderMoved, this,
            [seekStep](int position) { QToolTip::showText(QCursor::pos(), QString::number(position), seekStep); });

    connect(Control<QPushButton>(Id::Format), &QPushButton::clicked, this, &CVelmarkOptionDlg::OnBnClickedFormat);
    connect(Control<QPushButton>(Id::Save), &QPushButton::clicked, this, &CVelmarkOptionDlg::OnBnClickedSave);
    connect(Control<QPushButton>(Id::Cancel), &QPushButton::clicked, this, &CVelmarkOptionDlg::OnBnClickedCancel);
    connect(Control<QPushButton>(Id::Defaults), &QPushButton::clicked, this, &CVelmarkOptionDlg::OnBnClickedDefaults);
    connect(Control<QPushButton>(Id::ChooseFolder), &QPushButton::clicked, this,
            &CVelmarkOptionDlg::OnBnClickedChooseFolder);
}

void CVelmarkOptionDlg::showEvent(QShowEvent* event)
{
    // Initialisation waits for the first show, so it uses whatever setupData and options hold at
    // that moment.
    if (!initialised)
        OnInitDialog();
    CSetupDlg::showEvent(event);
}

bool CVelmarkOptionDlg::OnInitDialog()
{
    if (initialised)
        return true;
    initialised = true;
    // When setupData is null or not a CVelmarkSetupData, the dialog edits a fresh model from the
    // factory instead.
    currentSetup = dynamic_cast<CVelmarkSetupData*>(setupData);
    if (!currentSetup)
        currentSetup = newModel();

    FillDriveList();
    for (const SettingsListMap::List& list : SettingsListMap::Lists()) {
        auto* combo = controls.Get<QComboBox>(list.id);
        combo->clear();
        for (QAnyStringView text : list.texts)
            combo->addItem(text.toString());
        // No entry is selected until RefreshControls shows a model's values.
        combo->setCurrentIndex(-1);
    }

    Control<QLineEdit>(Id::SeekStepText)->setText(QString::number(options.playValue));
    // Through the valueChanged connection, this also passes the value back through
    // OnSeekStepChanged.
    Control<QSlider>(Id::SeekStep)->setValue(options.playValue);
    Control<QLineEdit>(Id::CaptureFolder)->setText(options.saveDirectory);

    initialDrive = options.drivePath;
    // If the remembered drive is no longer listed, SelectInitialDrive leaves no selection, and
    // OnDriveChanged then loads a model with an empty base path. With no remembered drive,
    // RefreshControls is not called, so the combos and pairs stay unselected.
    if (!initialDrive.isEmpty()) {
        SelectInitialDrive();
        OnDriveChanged();
    } else {
        Control<QPushButton>(Id::Format)->setEnabled(false);
    }
    return true;
}

void CVelmarkOptionDlg::RefreshControls()
{
    Control<QLineEdit>(Id::SeekStepText)->setText(QString::number(options.playValue));
    Control<QSlider>(Id::SeekStep)->setValue(options.playValue);
    Control<QLineEdit>(Id::CaptureFolder)->setText(options.saveDirectory);

    for (const SettingsListMap::List& list : SettingsListMap::Lists()) {
        // The voltage list is skipped because its entries depend on the vehicle and are rebuilt
        // for the car below.
        if (list.id == Number(Id::Voltage))
            continue;  // refilled for the car below
        // A stored value with no matching entry gives -1, which shows no selection.
        const std::optional<int> entry = SettingsListMap::EntryForValue(list.id, currentSetup->*list.field);
        controls.Get<QComboBox>(list.id)->setCurrentIndex(entry.value_or(-1));
    }
    for (const OnOffPair& onOff : kOnOffPairs)
        Control<QRadioButton>(currentSetup->*onOff.field != 0 ? onOff.first : onOff.second)->setChecked(true);
    // The vehicle is not part of the model, so each refresh goes back to Car.
    Control<QRadioButton>(Id::Car)->setChecked(true);
    FillVoltageList(Vehicle::Car);

    // If a text does not parse, that picker keeps its previous value. OnClockClicked then brings
    // the pickers' enabled state in line with the checkbox.
    ShowOnPicker(currentSetup->GetDateText(), currentSetup->GetTimeText());
    OnClockClicked();
}

void CVelmarkOptionDlg::ShowOnPicker(const QString& dateText, const QString& timeText)
{
    if (const std::optional<QDate> date = DateFromText(dateText))
        Control<QDateEdit>(Id::Date)->setDate(*date);
    if (const std::optional<QTime> time = TimeFromText(timeText))
        Control<QTimeEdit>(Id::Time)->setTime(*time);
}

// The entries are rebuilt and the stored voltage is reselected at the same position. The position
// is checked against the table's car list, which has as many entries as the truck list.
void CVelmarkOptionDlg::FillVoltageList(Vehicle vehicle)
{
    auto* voltage = Control<QComboBox>(Id::Voltage);
    voltage->clear();
    for (QAnyStringView text : SettingsListMap::Texts(Number(Id::Voltage), vehicle))
        voltage->addItem(text.toString());
    const std::optional<int> entry = SettingsListMap::EntryForValue(Number(Id::Voltage), currentSetup->powerOffVoltage);
    voltage->setCurrentIndex(entry.value_or(-1));
}

void CVelmarkOptionDlg::OnListChosen(int listId, int index)
{
    const SettingsListMap::List* list = SettingsListMap::Find(listId);
    // activated gives a real index. ValueForEntry turns it into the stored value, for example
    // entry 2 of the brightness list stores 3.
    if (list)
        currentSetup->*list->field = SettingsListMap::ValueForEntry(listId, index);
}

void CVelmarkOptionDlg::OnOffClicked(int buttonId)
{
    // Every pair is checked, but only the pair owning buttonId changes its field.
    for (const OnOffPair& onOff : kOnOffPairs) {
        if (buttonId == Number(onOff.first))
            currentSetup->*onOff.field = 1;
        else if (buttonId == Number(onOff.second))
            currentSetup->*onOff.field = 0;
    }
}

void CVelmarkOptionDlg::OnVehicleClicked()
{
    // By the time clicked fires, the exclusive group has already checked the clicked button, so
    // Truck's state is current.
    FillVoltageList(Control<QRadioButton>(Id::Truck)->isChecked() ? Vehicle::Truck : Vehicle::Car);
}

void CVelmarkOptionDlg::OnClockClicked()
{
    const bool on = Control<QCheckBox>(Id::SetClock)->isChecked();
    Control<QDateEdit>(Id::Date)->setEnabled(on);
    Control<QTimeEdit>(Id::Time)->setEnabled(on);
}

// This also runs for programmatic setValue calls, so the text always follows the slider.
void CVelmarkOptionDlg::OnSeekStepChanged(int position)
{
    Control<QLineEdit>(Id::SeekStepText)->setText(QString::number(position));
    options.playValue = position >= kSeekStepLow && position <= kSeekStepHigh ? position : kSeekStepFallback;
}

QComboBox& CVelmarkOptionDlg::DriveList() const
{
    return *Control<QComboBox>(Id::DriveList);
}

void CVelmarkOptionDlg::FillDriveList()
{
    FillDriveCombo(DriveList(), *services.drives);
}

void CVelmarkOptionDlg::SelectInitialDrive()
{
    // Both sides are normalised, so roots written differently still match.
    const QString wanted = NormalizeRoot(initialDrive);
    QComboBox& list = DriveList();
    // The index is cleared first, so if nothing matches the list is left with no selection.
    list.setCurrentIndex(-1);
    for (int index = 0; index < list.count(); ++index) {
        const std::optional<DriveInfo> drive = DriveAt(list, index);
        if (drive && NormalizeRoot(drive->root) == wanted) {
            list.setCurrentIndex(index);
            return;
        }
    }
}

void CVelmarkOptionDlg::OnDriveListChosen(int index)
{
    const std::optional<DriveInfo> chosen = DriveAt(DriveList(), index);
    // Picking the card that is already shown does nothing, which keeps unsaved edits. Any other
    // choice reloads and drops them.
    if (chosen && shownDrive && chosen->root == shownDrive->root && chosen->deviceNumber == shownDrive->deviceNumber)
        return;
    OnDriveChanged();
}

void CVelmarkOptionDlg::OnDriveChanged()
{
    const std::optional<DriveInfo> drive = SelectedDrive(DriveList());
    // A fresh model is made every time, so edits made for the previous card are lost.
    currentSetup = newModel();
    if (drive)
        currentSetup->SetCard(*drive, services.drives);
    else
        currentSetup->SetBasePath(QString());  // reads and writes nothing
    currentSetup->Load();
    // This is remembered for OnDriveListChosen's "same card" test.
    shownDrive = drive;
    RefreshControls();
    UpdateFormatButton();
}

void CVelmarkOptionDlg::UpdateFormatButton()
{
    const std::optional<DriveInfo> drive = SelectedDrive(DriveList());
    // The button is enabled only when a drive is selected and its type passes FormatButtonEnabled.
    Control<QPushButton>(Id::Format)->setEnabled(drive && FormatButtonEnabled(services.drives->TypeOf(drive->root)));
}

void CVelmarkOptionDlg::OnBnClickedFormat()
{
    // Start also ignores the call while a format is running.
    if (!busy)
        formatFlow.Start();
}

void CVelmarkOptionDlg::ReselectDevice(quint64 deviceNumber)
{
    FillDriveList();
    QComboBox& list = DriveList();
    // A device number of 0 skips the search. The list is refilled because a relabelled card
    // appears under a new entry.
    for (int index = 0; deviceNumber != 0 && index < list.count(); ++index) {
        const std::optional<DriveInfo> drive = DriveAt(list, index);
        if (drive && drive->deviceNumber == deviceNumber) {
            // Remounted under its new label: the same card, the edits kept.
            list.setCurrentIndex(index);
            currentSetup->SetCard(*drive, services.drives);
            shownDrive = drive;
            UpdateFormatButton();
            return;
        }
    }
    // The formatted card was not found again: nothing is shown as current and Format stays off
    // until another drive is chosen.
    shownDrive.reset();
    Control<QPushButton>(Id::Format)->setEnabled(false);
}

void CVelmarkOptionDlg::SetBusy(bool on)
{
    // A repeated call does nothing, so the override cursor is pushed and restored exactly once.
    if (on == busy)
        return;
    busy = on;
    if (on) {
        // Only direct children are handled, since disabling a parent widget also disables what it
        // contains. Only widgets that were enabled are remembered, so widgets disabled for their
        // own reasons, such as the pickers, stay disabled afterwards.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isEnabled()) {
                child->setEnabled(false);
                disabledWhileBusy.emplace_back(child);
            }
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        for (const QPointer<QWidget>& child : disabledWhileBusy) {
            // The QPointer is null for a child deleted during the format, which is then skipped.
            if (child)
                child->setEnabled(true);
        }
        disabledWhileBusy.clear();
        QGuiApplication::restoreOverrideCursor();
    }
}

void CVelmarkOptionDlg::OnBnClickedSave()
{
    if (busy)
        return;
    // Each failed check below returns before setupData is touched, so the dialog stays open with
    // the edits intact.
    const std::optional<DriveInfo> drive = SelectedDrive(DriveList());
    if (!drive) {
        services.notifier.ShowMessage(Common::GetResourceString(SettingsText::kChooseDrive));
        return;
    }
    // A pulled card: say so while the edits are still here.
    if (!services.drives->StillMounted(*drive)) {
        services.notifier.ShowMessage(Common::GetResourceString(SettingsText::kCardNotFound));
        return;
    }
    if (Control<QCheckBox>(Id::SetClock)->isChecked()) {
        currentSetup->dateText = DateText(Control<QDateEdit>(Id::Date)->date());
        currentSetup->timeText = TimeText(Control<QTimeEdit>(Id::Time)->time());
        // Only the time file is written here. The model itself is handed over through setupData.
        if (!currentSetup->SaveTimeFile()) {
            services.notifier.ShowMessage(WithReason(Common::GetResourceString(SettingsText::kTimeNotSaved),
                                                     WriteFailureText(currentSetup->LastWriteError())));
            return;
        }
    }
    setupData = currentSetup;
    // The remembered drive becomes the model's base path, the card the edits were made for.
    options.drivePath = currentSetup->GetBasePath();
    accept();
}

void CVelmarkOptionDlg::OnBnClickedCancel()
{
    reject();
}

void CVelmarkOptionDlg::reject()
{
    // Both Cancel and Escape come through here, so the dialog cannot be closed this way while
    // busy.
    if (!busy)
        CSetupDlg::reject();
}

void CVelmarkOptionDlg::OnBnClickedDefaults()
{
    if (busy)
        return;
    const std::optional<DriveInfo> drive = SelectedDrive(DriveList());
    // The selected card is set again after resetting, so the defaults are tied to the drive that
    // is shown.
    currentSetup->SetDefaults();
    if (drive)
        currentSetup->SetCard(*drive, services.drives);
    else
        currentSetup->SetBasePath(QString());
    // With both texts empty, ShowOnPicker parses nothing and the pickers keep their current
    // values.
    currentSetup->dateText.clear();
    currentSetup->timeText.clear();
    // This resets the player options as well, including seek step, folder and drive path.
    options = OptionRecord();
    RefreshControls();
}

void CVelmarkOptionDlg::OnBnClickedChooseFolder()
{
    const std::optional<QString> folder =
        platform::ChooseFolder(this, Common::GetResourceString(SettingsText::kChooseFolderCaption), QDir::homePath());
    // A cancelled or empty choice leaves the folder unchanged.
    if (!folder || folder->isEmpty())
        return;
    Control<QLineEdit>(Id::CaptureFolder)->setText(*folder);
    options.saveDirectory = *folder;
}

QDateTime CVelmarkOptionDlg::Now() const
{
    // When an injected clock is present it replaces the system time, which is what the pickers
    // start from.
    return services.clock ? services.clock() : QDateTime::currentDateTime();
}
