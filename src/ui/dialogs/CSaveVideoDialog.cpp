/*
 * Drives the cut dialog. The constructor builds the template with custom sliders and native
 * preview windows, and the first show copies the recording's facts and starts two paused previews
 * of it. Each slider release updates its label, its preview and the length. Save asks for a
 * folder, derives an output name, stops the players and accepts; every close passes through done,
 * which also stops them. The segment times, folder and name stay readable afterwards.
 */
#include "ui/dialogs/CSaveVideoDialog.h"

#include "core/Common.h"
#include "core/Logger.h"
#include "core/Numbers.h"
#include "hub/ApplicationHub.h"
#include "platform/Paths.h"
#include "platform/UiThread.h"
#include "platform/widgets/ChooseFolder.h"
#include "platform/widgets/DialogKeys.h"
#include "playback/MplayerControl.h"
#include "ui/dialogs/CutSlider.h"
#include "ui/dialogs/TimeText.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr int kFolderCaption = 250;  // "Выберите папку."
const char* const kClassName = "CSaveVideoDialog";

// Both overloads turn the enum into the template's integer id; the template form returns the
// control as that type.
QWidget* Control(const ControlMap& controls, CutDialogControl id)
{
    return controls.Widget(static_cast<int>(id));
}

template <typename T>
T* Control(const ControlMap& controls, CutDialogControl id)
{
    return controls.Get<T>(static_cast<int>(id));
}

// Any entry at all, a dangling link included.
bool EntryExists(const QString& path)
{
    struct stat status {};
    // lstat does not follow a link, so a link that points nowhere still counts as taken.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

}  // namespace

unsigned long long CutDialogSeams::X11WindowId(QWidget* preview)
{
    // Only under the X11 platform is winId an X11 window id; every other platform gets 0.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return 0;
    }
    return static_cast<unsigned long long>(preview->winId());
}

QString CutDialogSeams::DefaultPlayerPath()
{
    return MplayerControl::GetMplayerPath();
}

CSaveVideoDialog::CSaveVideoDialog(QWidget* parent, ApplicationHub& hub, CutDialogSeams seams)
    : QDialog(parent), hub(hub), seams(std::move(seams))
{
    // One factory serves both sliders, and one preview factory serves both preview windows, in
    // place of the template's own controls.
    const auto slider = [](QWidget* owner, const DialogControl&) -> QWidget* { return new CutSlider(owner); };
    const auto preview = [this](QWidget* owner, const DialogControl&) { return MakePreviewWindow(owner); };
    controls = DialogBuilder::Build(DialogTemplate::Get(kTemplateId), this,
                                    {{static_cast<int>(CutDialogControl::StartSlider), slider},
                                     {static_cast<int>(CutDialogControl::EndSlider), slider},
                                     {static_cast<int>(CutDialogControl::StartPreview), preview},
                                     {static_cast<int>(CutDialogControl::EndPreview), preview}});
    startSlider = Control<CutSlider>(controls, CutDialogControl::StartSlider);
    endSlider = Control<CutSlider>(controls, CutDialogControl::EndSlider);
    startLabel = Control<QLabel>(controls, CutDialogControl::StartLabel);
    endLabel = Control<QLabel>(controls, CutDialogControl::EndLabel);
    lengthLabel = Control<QLabel>(controls, CutDialogControl::LengthLabel);
    FitCaptions();
    platform::InstallDialogKeys(*this, DialogTemplate::Get(kTemplateId), controls);

    // Labels, previews and the length change only when a slider is released, not while it is being
    // dragged.
    connect(startSlider, &CutSlider::releasedCapture, this, &CSaveVideoDialog::OnStartSliderReleased);
    connect(endSlider, &CutSlider::releasedCapture, this, &CSaveVideoDialog::OnEndSliderReleased);
    connect(Control<QPushButton>(controls, CutDialogControl::Save), &QPushButton::clicked, this,
            &CSaveVideoDialog::OnBnClickedokbtn);
    connect(Control<QPushButton>(controls, CutDialogControl::Cancel), &QPushButton::clicked, this, &QDialog::reject);
}

CSaveVideoDialog::~CSaveVideoDialog() = default;

QWidget* CSaveVideoDialog::MakePreviewWindow(QWidget* parent) const
{
    auto* window = new QWidget(parent);
    // The player draws into this window from its own process.
    window->setAttribute(Qt::WA_NativeWindow);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    return window;
}

void CSaveVideoDialog::FitCaptions()
{
    // A caption longer than its place keeps its right edge and grows
    // leftwards, towards the free space before it.
    for (CutDialogControl id :
         {CutDialogControl::StartCaption, CutDialogControl::EndCaption, CutDialogControl::LengthCaption}) {
        auto* caption = Control<QLabel>(controls, id);
        caption->setWordWrap(false);
        const int needed = caption->fontMetrics().horizontalAdvance(caption->text()) + 1;
        QRect place = caption->geometry();
        if (needed > place.width()) {
            // QRect's right edge is inclusive: with right 149 and needed 70, left becomes 80,
            // giving a width of exactly 70.
            place.setLeft(place.right() + 1 - needed);
            caption->setGeometry(place);
        }
    }
}

void CSaveVideoDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base show comes first so the native preview windows exist; the flag keeps a later show
    // from starting the players again.
    if (!initialised) {
        initialised = true;
        OnInitDialog();
    }
}

bool CSaveVideoDialog::OnInitDialog()
{
    if (recording) {
        // Without a recording the path stays empty, so no preview player is launched and the times
        // show zero.
        const EntryFacts facts = hub.EntryAt(*recording, 0);
        sourcePath = facts.path;
        sourceFileName = facts.fileName;
        // A negative duration is clamped to 0, so the sliders and the end preview never go below
        // the start.
        duration = std::max(facts.duration, 0);
    }
    InitVideoPanel();
    InitSliders();
    return true;
}

bool CSaveVideoDialog::InitVideoPanel()
{
    Logger::GetInstance().Log("video Panel Init", kClassName, "InitVideoPanel", 3, 3);
    // A child is tied to the thread that starts it (ChildProcess).
    if (!UiThread::IsUiThread()) {
        throw std::logic_error("the cut dialog's previews start on the UI thread only");
    }
    startPreview = std::make_unique<MplayerControl>(seams.playerPath);
    endPreview = std::make_unique<MplayerControl>(seams.playerPath);
    // This must come before the first StartPreview, which starts at segmentStart as set here. For
    // a duration of 120 the end preview then opens at 119.
    SetTimeLabels();
    StartPreview(*startPreview, Control(controls, CutDialogControl::StartPreview), segmentStart);
    // One second before the end; never before the start of the file.
    StartPreview(*endPreview, Control(controls, CutDialogControl::EndPreview),
                 Numbers::FormatInt(std::max(duration - 1, 0)));
    return true;
}

void CSaveVideoDialog::StartPreview(MplayerControl& preview, QWidget* window, const QString& start)
{
    preview.SetVideoWindow(seams.previewWindowId(window));
    if (sourcePath.isEmpty()) {
        return;
    }
    // Launched at the start time and then paused, so the preview holds a still frame.
    preview.Launch(sourcePath, start, kPreviewVolume, true);
    preview.SendCommand(QStringLiteral("pause"));
}

bool CSaveVideoDialog::SetTimeLabels()
{
    segmentStart = FormatSeconds(0);
    startLabel->setText(segmentStart);
    segmentEnd = FormatSeconds(duration);
    endLabel->setText(segmentEnd);
    // The start is 0 here, so the length equals the end time.
    lengthLabel->setText(segmentEnd);
    return true;
}

bool CSaveVideoDialog::InitSliders()
{
    startSlider->SetSeconds(duration);
    endSlider->SetSeconds(duration);
    endSlider->setValue(duration);
    startSlider->setValue(0);
    return true;
}

void CSaveVideoDialog::OnStartSliderReleased()
{
    // The start is kept at least one second before the end: released at 90 with the end at 90, it
    // is set back to 89.
    if (startSlider->value() >= endSlider->value()) {
        startSlider->setValue(endSlider->value() - 1);
    }
    segmentStart = FormatSeconds(startSlider->value());
    startLabel->setText(segmentStart);
    if (startPreview) {
        startPreview->Seek(startSlider->value());
    }
    UpdateSegmentLength();
}

void CSaveVideoDialog::OnEndSliderReleased()
{
    // The end is kept at least one second after the start: with the start at 30, an end released
    // at 30 becomes 31.
    if (endSlider->value() <= startSlider->value()) {
        endSlider->setValue(startSlider->value() + 1);
    }
    segmentEnd = FormatSeconds(endSlider->value());
    endLabel->setText(segmentEnd);
    if (endPreview) {
        // The end preview shows the frame a second before the end, never before 0: an end of 31
        // seeks to 30.
        endPreview->Seek(std::max(endSlider->value() - 1.0, 0.0));
    }
    UpdateSegmentLength();
}

void CSaveVideoDialog::UpdateSegmentLength()
{
    // The released positions, as the labels show them; real hours past a day.
    const long long length =
        static_cast<long long>(ParseTimeText(segmentEnd)) - static_cast<long long>(ParseTimeText(segmentStart));
    // Both times are parsed back from the shown texts so the length matches them. The subtraction
    // is done in long long and clamped into int range for formatting: a start of 60 and an end of
    // 150 give 90.
    lengthLabel->setText(FormatSeconds(static_cast<int>(std::clamp<long long>(length, -1, INT_MAX))));
}

void CSaveVideoDialog::OnBnClickedokbtn()
{
    Logger::GetInstance().Log("Save Button Click", kClassName, "OnBnClickedokbtn", 3, 3);
    const std::optional<QString> folder =
        platform::ChooseFolder(this, Common::GetResourceString(kFolderCaption), QDir::homePath());
    if (!folder || folder->isEmpty()) {
        return;
    }
    outputFolder = *folder;
    // A source the name rules refuse still closes with OK; the cut then
    // fails on the empty name and says so.
    setOutputFileName(outputFolder);
    StopPreviews();
    accept();
}

void CSaveVideoDialog::StopPreviews()
{
    for (MplayerControl* preview : {startPreview.get(), endPreview.get()}) {
        if (preview) {
            preview->Stop();
        }
    }
}

bool CSaveVideoDialog::setOutputFileName(const QString& folder)
{
    Logger::GetInstance().Log("Create Output FileName", kClassName, "setOutputFileName", 3, 3);
    if (folder.isEmpty()) {
        outputFileName.clear();
        return false;
    }
    return MakeOutputFileName(folder, sourceFileName);
}

bool CSaveVideoDialog::MakeOutputFileName(const QString& folder, const QString& sourceFileName)
{
    outputFileName.clear();
    // The check is case-sensitive on the last three letters, so clip.MP4 is refused.
    const QString extension = sourceFileName.right(3);
    if (folder.isEmpty() || sourceFileName.isEmpty()
        || (extension != QLatin1String("mp4") && extension != QLatin1String("avi"))) {
        return false;
    }
    // Drops the dot and extension: for clip.mp4 the base is clip, and names are tried as
    // clip_copy(1).mp4, clip_copy(2).mp4 and so on.
    const QString base = sourceFileName.left(std::max<qsizetype>(sourceFileName.size() - 4, 0));
    // The loop ends only on the first free name; n grows from 1 with no upper bound.
    for (long long n = 1;; ++n) {
        const QString name = base + QStringLiteral("_copy(") + Numbers::FormatInt(n) + QStringLiteral(").") + extension;
        if (!EntryExists(Paths::Join(folder, name))) {
            outputFileName = name;
            return true;
        }
    }
}

void CSaveVideoDialog::done(int result)
{
    // Cancel, Esc, accept and closing the window all end here, so the players stop whichever way
    // the dialog closes.
    StopPreviews();
    QDialog::done(result);
}
