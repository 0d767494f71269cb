/*
 * Prints the report for the recording at the hub's position. Print asks for a printer, PrintTo
 * chooses direct or file output, and RunJob drives the three steps in order. OnBeginPrinting
 * builds the fonts, measures the metrics and fixes the print time, OnPrint draws one page from a
 * fresh ReportLayout, and OnEndPrinting drops the fonts. The fonts, metrics and time are the state
 * these steps share across one job.
 */
#include "ui/dialogs/CPrintControl.h"

#include "core/Common.h"
#include "hub/ApplicationHub.h"
#include "platform/AtomicFile.h"
#include "platform/UserNotifier.h"
#include "platform/widgets/gdi/GdiCompat.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

const QString kFontFace = QStringLiteral("MS Shell Dlg");
// The letters whose mean width, truncated, is the report's character width.
constexpr char kProbe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Minus one for the closing null of the string literal.
constexpr int kProbeLetters = sizeof(kProbe) - 1;
static_assert(kProbeLetters == 52);

}  // namespace

CPrintControl::CPrintControl(ApplicationHub& hub) : hub(hub), clock([] { return QDateTime::currentDateTime(); }) {}

bool CPrintControl::Print(QWidget* parent)
{
    const std::optional<EntryFacts> entry = hub.CurrentEntryAt(hub.GetPosition());
    if (!entry) {
        return false;
    }
    // Taken before the dialog runs, so the job prints the count seen when the command started.
    const int streamCount = entry->videoStreamCount;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString());
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options =
        QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
    // Printing to a file is offered only where it is the only printer.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        options |= QAbstractPrintDialog::PrintToFile;
    }
    dialog.setOptions(options);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return PrintTo(printer, streamCount);
}

bool CPrintControl::PrintTo(QPrinter& printer, int streamCount)
{
    bool printed = false;
    const QString file = printer.outputFileName();
    if (file.isEmpty()) {
        printed = RunJob(printer, streamCount);
    } else {
        // The job draws into the temporary name, and the printer is pointed back at the real file
        // afterwards so it still names it.
        printed = !AtomicFile::Replace(file, [&](const QString& temporary) {
            printer.setOutputFileName(temporary);
            const bool ended = RunJob(printer, streamCount);
            printer.setOutputFileName(file);
            return ended;
        });
    }
    if (!printed) {
        UserNotifier::Current().ShowMessage(Common::GetResourceString(kPrintFailedText));
    }
    return printed;
}

bool CPrintControl::RunJob(QPrinter& printer, int streamCount)
{
    // Without a printable area there is no page to map the report onto.
    if (printer.width() <= 0 || printer.height() <= 0) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Whatever the engine started of the job goes, as after a failed page.
        printer.abort();
        return false;
    }
    PrintInfo info;
    info.streamCount = streamCount;
    OnBeginPrinting(&painter, &info);
    bool ended = true;
    // Each page after the first needs newPage, and the loop stops at the first one that fails, so
    // nothing is drawn after a failed break. With two streams lastPage is 2: page 1 is drawn, then
    // newPage, then page 2.
    for (int page = 1; page <= info.lastPage && ended; ++page) {
        if (page > 1) {
            ended = printer.newPage();
        }
        if (ended) {
            info.currentPage = page;
            OnPrint(&painter, &info);
        }
    }
    // This runs on success and failure alike, so the fonts never outlive the job.
    OnEndPrinting(&painter, &info);
    if (!ended) {
        // Abort comes before end so the unfinished document is discarded rather than completed.
        printer.abort();
        painter.end();
        return false;
    }
    return painter.end();
}

void CPrintControl::OnBeginPrinting(QPainter* painter, PrintInfo* info)
{
    if (!painter || !info) {
        return;
    }
    fonts = {{ReportFont::Title, gdi::MakeFont(kFontFace, ReportLayout::CellHeight(ReportFont::Title), 700)},
             {ReportFont::Heading, gdi::MakeFont(kFontFace, ReportLayout::CellHeight(ReportFont::Heading), 700)},
             {ReportFont::Text, gdi::MakeFont(kFontFace, ReportLayout::CellHeight(ReportFont::Text), 400)},
             {ReportFont::Band, gdi::MakeFont(kFontFace, ReportLayout::CellHeight(ReportFont::Band), 700)}};
    // Measured in the fonts' own units, which the page's mapping scales:
    // the same on every printer.
    const QFontMetrics title(fonts[ReportFont::Title]);
    metrics.lineHeight = title.height();
    // Integer division truncates: an advance of 1300 units over 52 letters gives 25.
    metrics.charWidth = title.horizontalAdvance(QLatin1String(kProbe)) / kProbeLetters;
    // The device size in its own pixels becomes the viewport that each page is mapped onto.
    metrics.horizontalResolution = painter->device()->width();
    metrics.verticalResolution = painter->device()->height();
    // Taken once per job, so every page of a two-page report shows the same time.
    printedAt = clock();
    info->lastPage = ReportLayout::PageCount(info->streamCount);
    info->currentPage = 1;
}

void CPrintControl::OnPrint(QPainter* painter, PrintInfo* info)
{
    if (!painter || !info) {
        return;
    }
    // Rebuilt for each page from the state fixed in OnBeginPrinting.
    const ReportLayout layout(metrics, info->streamCount, report, printedAt);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::black);
    for (const ReportOperation& operation : layout.Page(info->currentPage).operations) {
        // Each operation has its own window origin, so the mapping of the page's logical width and
        // height onto the whole device is set again for each one.
        painter->setViewport(0, 0, metrics.horizontalResolution, metrics.verticalResolution);
        painter->setWindow(operation.windowOrigin.x(), operation.windowOrigin.y(), ReportLayout::kPageWidth,
                           layout.PageHeight());
        if (operation.image != ReportImage::None) {
            painter->drawImage(operation.rect, layout.ImageOf(operation.image));
        } else {
            painter->setFont(fonts[operation.font]);
            painter->drawText(operation.rect, operation.flags, operation.text);
        }
    }
}

void CPrintControl::OnEndPrinting(QPainter* painter, PrintInfo* info)
{
    if (!painter || !info) {
        return;
    }
    fonts.clear();
}
