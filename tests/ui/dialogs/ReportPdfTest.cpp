// The printed report through Qt's PDF printer, read back by poppler: pages,
// texts, fonts and where the pictures landed; and printers that fail.

#include "core/Common.h"
#include "playback/RealComponents.h"
#include "support/FileFixtures.h"
#include "support/TestSupport.h"
#include "support/gui/NextModal.h"
#include "support/gui/Screenshot.h"
#include "ui/dialogs/CPrintControl.h"
#include "ui/dialogs/CutReportFixtures.h"

#include <QDir>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace cuttest;
using realcheck::Colour;
using realcheck::Describe;
using realcheck::Is;

const QDateTime kPrintedAt(QDate(2026, 1, 2), QTime(8, 5, 9));

// A poppler tool's standard output; fails the test when it does not run.
QByteArray Tool(const QString& program, const QStringList& arguments)
{
    // Up to 60 s for the tool to finish; a hang, a crash or a non-zero exit counts as not run.
    QProcess process;
    process.start(program, arguments);
    const bool ran =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // EXPECT rather than ASSERT: the test goes on with whatever standard output was read, possibly
    // empty, so later checks fail too, and this line's message carries the tool's standard error.
    EXPECT_TRUE(ran) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// True only when all four poppler tools are found on the search path; the first missing one
// returns false.
bool PopplerInstalled()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            return false;
        }
    }
    return true;
}

// Each test that reads the PDF back begins with this; it passes the tool check and the reason to
// KESTROV_REQUIRE_REAL_OR_SKIP.
#define REQUIRE_POPPLER() KESTROV_REQUIRE_REAL_OR_SKIP(PopplerInstalled(), "poppler-utils are not installed")

class ReportPdf : public testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so dir is built first and its path exists when this initialiser runs;
    // moving this field above dir would read an unbuilt member.
    QString pdf = dir.path() + "/report.pdf";
    // Each test gets its own hub from MakeHub, shared by every control that Control() builds.
    std::unique_ptr<ApplicationHub> hub = MakeHub();
    // Records every message box the code under test shows, so tests can count them and read their
    // text.
    ScopedRecordingNotifier boxes;

    static void UsePdf(QPrinter& printer, const QString& file)
    {
        // PdfFormat plus a file name makes QPrinter write a PDF file instead of sending a job to a
        // system printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }

    // A printer for the report at kPrintedAt.
    std::unique_ptr<CPrintControl> Control() const
    {
        // Each call builds a fresh control on the fixture's hub, so Print() works on a temporary
        // one while tests that inspect the control keep their own.
        auto control = std::make_unique<CPrintControl>(*hub);
        control->report = SampleReport();
        control->SetClock([] { return kPrintedAt; });
        return control;
    }
    // Returns PrintTo's result; the temporary control is destroyed when the call returns.
    bool Print(QPrinter& printer, int streams) const { return Control()->PrintTo(printer, streams); }

    // The pages as pdftoppm renders them at dpi.
    std::vector<QImage> Pages(int dpi) const
    {
        // pdftoppm writes one page-N.png per page into the test's folder, and a failed run leaves
        // none, giving an empty vector.
        Tool("pdftoppm", {"-r", QString::number(dpi), "-png", pdf, dir.path() + "/page"});
        std::vector<QImage> pages;
        // Sorted by name, which gives page order for the one- and two-page reports here; Pages is
        // called once per test, so no older renders are mixed in.
        for (const QString& name : QDir(dir.path()).entryList({"page-*.png"}, QDir::Files, QDir::Name)) {
            pages.emplace_back(dir.path() + "/" + name);
        }
        return pages;
    }

    // Where a point of the layout lands on a page rendered at dpi.
    static QPoint PagePixel(const QPrinter& printer, const ReportLayout& layout, const ReportMetrics& metrics,
                            const QPoint& origin, const QPointF& logical, int dpi)
    {
        // The printable rectangle in printer pixels; its top-left corner is where the report's
        // device origin lands on the rendered page.
        const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
        // The layout's logical page width spans metrics.horizontalResolution device pixels; for
        // example, if the width were 1000 and the resolution 9000, a point 500 units right of the
        // window origin would land 4500 device pixels in.
        const double deviceX = (logical.x() - origin.x()) * metrics.horizontalResolution / ReportLayout::kPageWidth;
        // Vertically the layout's page height spans metrics.verticalResolution, so the two axes
        // scale independently.
        const double deviceY = (logical.y() - origin.y()) * metrics.verticalResolution / layout.PageHeight();
        // Converts printer pixels to pixels of the page rendered at dpi, after the paint
        // rectangle's offset is added.
        const double scale = double(dpi) / printer.resolution();
        return QPoint(int((paint.left() + deviceX) * scale), int((paint.top() + deviceY) * scale));
    }

    // Each picture's centre has its colour, and the page is white beside it.
    void ExpectPictures(const QPrinter& printer, const CPrintControl& control, int streams,
                        const PrintReportData& record, const std::vector<std::pair<ReportImage, Colour>>& expected)
    {
        // Rebuilds the layout from the same metrics, stream count, record and fixed time as the
        // print, so its pages and operations match what went into the PDF.
        const ReportLayout layout(control.Metrics(), streams, record, kPrintedAt);
        const std::vector<QImage> pages = Pages(50);
        const std::vector<ReportPage> laidOut = layout.Pages();
        // Pixel checks index laidOut by the rendered page number, so the two counts must agree
        // first.
        ASSERT_EQ(pages.size(), laidOut.size());
        for (const auto& [image, colour] : expected) {
            bool found = false;
            for (size_t page = 0; page < pages.size(); ++page) {
                for (const ReportOperation& op : laidOut[page].operations) {
                    // Only the operations that draw this picture are checked; a picture may appear
                    // on more than one page, and each appearance is checked.
                    if (op.image != image) {
                        continue;
                    }
                    found = true;
                    const QPoint centre =
                        PagePixel(printer, layout, control.Metrics(), op.windowOrigin, QRectF(op.rect).center(), 50);
                    // A point 40 logical units right of the picture's right edge, at its vertical
                    // centre, must be white; a picture drawn larger than its rectangle would
                    // colour it.
                    const QPoint beside = PagePixel(printer, layout, control.Metrics(), op.windowOrigin,
                                                    QPointF(op.rect.right() + 40, QRectF(op.rect).center().y()), 50);
                    EXPECT_TRUE(Is(pages[page].pixel(centre), colour)) << Describe(pages[page].pixel(centre));
                    EXPECT_TRUE(Is(pages[page].pixel(beside), Colour::White)) << Describe(pages[page].pixel(beside));
                }
            }
            // Fails when the layout never places the expected picture at all, so a picture missing
            // from the layout cannot pass unchecked.
            EXPECT_TRUE(found) << static_cast<int>(image);
        }
    }
};

TEST_F(ReportPdf, TwoStreamsTwoPages)
{
    REQUIRE_POPPLER();
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, pdf);
    auto control = Control();
    ASSERT_TRUE(control->PrintTo(printer, 2));
    // A successful print shows no message box.
    EXPECT_EQ(boxes.notifier.Count(), 0u);
    // SampleReport's first channel picture must still be the full-size solid red image after
    // printing.
    EXPECT_EQ(control->report.channel1Image, Solid(1280, 720, Qt::red)) << "the caller's pictures stay whole";
    EXPECT_EQ(testsupport::EntryNames(dir.path()), QStringList{"report.pdf"}) << "no temporary left";

    // pdfinfo pads the field with spaces, so the exact spacing is part of the match.
    EXPECT_TRUE(Tool("pdfinfo", {pdf}).contains("Pages:           2"));
    // The "-" argument makes pdftotext write to standard output, which Tool returns.
    const QString text = QString::fromUtf8(Tool("pdftotext", {"-enc", "UTF-8", pdf, "-"}));
    for (const QString& expected :
         {QStringLiteral("Velmark Tarsim Report"), QStringLiteral("Velmark Tarsim QV7"),
          QStringLiteral("2026-1-2 08:05:09"), QStringLiteral("Page 1 of 2"), QStringLiteral("Page 2 of 2"),
          QStringLiteral("●"), QStringLiteral("▶"), QStringLiteral("Широта : 37.56000000"),
          QStringLiteral("Долгота : 126.97000000"), QStringLiteral("X= 0.03125000, Y= -0.06250000, Z= 1.00000000"),
          Common::GetResourceString(320)}) {
        // simplified() folds line breaks and runs of spaces into single spaces, so a line that
        // pdftotext splits or spaces differently still matches.
        EXPECT_TRUE(text.simplified().contains(expected)) << expected.toStdString();
    }
    // With two streams, every resource text from 310 to 317 must be printed; the one-stream test
    // expects 315 to be absent.
    for (int id = 310; id <= 317; ++id) {
        EXPECT_TRUE(text.simplified().contains(Common::GetResourceString(id))) << id;
    }

    // Every font is the dialog font or, for the marks it lacks, DejaVu; embedded.
    const QStringList fonts = QString::fromUtf8(Tool("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts);
    // pdffonts prints a header line, a line of dashes, then one line per font, so at least one
    // font line must be there.
    ASSERT_GE(fonts.size(), 3);
    QList<qsizetype> columns;
    // A column starts at a dash at the start of the dash line or right after a space; the offsets
    // found there slice every font line.
    for (qsizetype i = 0; i < fonts[1].size(); ++i) {
        if (fonts[1][i] == '-' && (i == 0 || fonts[1][i - 1] == ' ')) {
            columns << i;
        }
    }
    // Index 3 is used below, so at least four columns are needed.
    ASSERT_GE(columns.size(), 4);
    for (const QString& font : fonts.mid(2)) {
        // Everything before the second column is the font name column; it must name one of the two
        // accepted families.
        EXPECT_TRUE(font.left(columns[1]).contains("Tahoma") || font.left(columns[1]).contains("DejaVu"))
            << font.toStdString();
        // The fourth column is the embedded flag, three characters wide.
        EXPECT_EQ(font.mid(columns[3], 3).trimmed(), "yes") << font.toStdString();
    }

    // SampleReport gives each picture a solid colour, so each picture's centre on the page
    // identifies it.
    ExpectPictures(printer, *control, 2, control->report,
                   {{ReportImage::Channel1, Colour::Red},
                    {ReportImage::Channel2, Colour::Blue},
                    {ReportImage::Map, Colour::Green}});
}

TEST_F(ReportPdf, OneStreamOnePage)
{
    REQUIRE_POPPLER();
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, pdf);
    auto control = Control();
    ASSERT_TRUE(control->PrintTo(printer, 1));
    // With one stream the report fits on a single page.
    EXPECT_TRUE(Tool("pdfinfo", {pdf}).contains("Pages:           1"));
    const QString text = QString::fromUtf8(Tool("pdftotext", {"-enc", "UTF-8", pdf, "-"}));
    EXPECT_TRUE(text.contains("Page 1 of 1"));
    // The resource text 315, printed in the two-stream report, must not appear with one stream.
    EXPECT_FALSE(text.contains(Common::GetResourceString(315)));
    ExpectPictures(printer, *control, 1, control->report,
                   {{ReportImage::Channel1, Colour::Red}, {ReportImage::Map, Colour::Green}});
}

// A printer whose page end fails.
class PageEndFails : public QPrinter {
public:
    using QPrinter::QPrinter;
    bool newPage() override { return false; }
};

// A printer that reports no printable width.
class NoPrintableArea : public QPrinter {
public:
    using QPrinter::QPrinter;

protected:
    // Only the width is reported as zero; every other metric comes from QPrinter unchanged.
    int metric(PaintDeviceMetric metric) const override { return metric == PdmWidth ? 0 : QPrinter::metric(metric); }
};

// Engines for a printer whose document never starts: the paint engine
// refuses to begin, the print engine counts the aborts.
class RefusingPaintEngine : public QPaintEngine {
public:
    // Refusing begin() makes QPainter fail to start on the printer, so nothing is drawn.
    bool begin(QPaintDevice*) override { return false; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // User marks the engine as a custom paint engine type.
    Type type() const override { return User; }
};

class CountingPrintEngine : public QPrintEngine {
public:
    // Counts abort() calls, so the test can check that a job that never started is aborted exactly
    // once.
    int aborts = 0;
    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    QVariant property(PrintEnginePropertyKey) const override { return {}; }
    bool newPage() override { return true; }
    bool abort() override
    {
        ++aborts;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        // Width and height of 1000 make the page look usable, so only the refused paint engine
        // stops the print.
        return metric == QPaintDevice::PdmWidth || metric == QPaintDevice::PdmHeight ? 1000 : 1;
    }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
};

class StartRefused : public QPrinter {
public:
    // The two engines are owned by the test and must outlive the printer; no output file is set,
    // so this stands for a real printer.
    StartRefused(CountingPrintEngine& print, RefusingPaintEngine& paint) { setEngines(&print, &paint); }
};

TEST_F(ReportPdf, FailingPrintersLeaveNoFile)
{
    const QString failed = Common::GetResourceString(CPrintControl::kPrintFailedText);
    // The failure text must come from the resource table, so a missing or wrong id would show
    // here.
    EXPECT_EQ(failed, "Не удалось напечатать отчёт.");
    {
        QPrinter printer(QPrinter::HighResolution);
        // The folder "missing" does not exist; printing must fail without creating it.
        UsePdf(printer, dir.path() + "/missing/report.pdf");
        EXPECT_FALSE(Print(printer, 2));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/missing"));
        // Exactly one box per failure, with the resource text.
        ASSERT_EQ(boxes.notifier.Count(), 1u);
        EXPECT_EQ(boxes.notifier.Boxes()[0].text, failed);
    }
    boxes.notifier.Clear();
    {
        // An earlier file at the target path; a failed print must leave its bytes untouched.
        testsupport::WriteFileBytes(pdf, "the report printed yesterday");
        PageEndFails printer(QPrinter::HighResolution);
        UsePdf(printer, pdf);
        EXPECT_FALSE(Print(printer, 2));
        EXPECT_EQ(testsupport::ReadFileBytes(pdf), "the report printed yesterday");
        // The folder holds only the old file, so no temporary or half-written PDF is left beside
        // it.
        EXPECT_EQ(testsupport::EntryNames(dir.path()), QStringList{"report.pdf"}) << "no partial file";
        ASSERT_EQ(boxes.notifier.Count(), 1u);
        EXPECT_EQ(boxes.notifier.Boxes()[0].text, failed);
    }
    boxes.notifier.Clear();
    {
        NoPrintableArea printer(QPrinter::HighResolution);
        UsePdf(printer, pdf);
        // No printable width also fails, leaving the old file intact and showing a single box.
        EXPECT_FALSE(Print(printer, 2));
        EXPECT_EQ(testsupport::ReadFileBytes(pdf), "the report printed yesterday");
        EXPECT_EQ(boxes.notifier.Count(), 1u);
    }
    boxes.notifier.Clear();
    {
        // A printer, not a file: the job that never started is aborted.
        CountingPrintEngine print;
        RefusingPaintEngine paint;
        StartRefused printer(print, paint);
        // An empty output file name means this printer is not writing to a file, which is the case
        // these checks cover.
        ASSERT_TRUE(printer.outputFileName().isEmpty());
        EXPECT_FALSE(Print(printer, 2));
        // The print engine's abort is called once for the job that never started.
        EXPECT_EQ(print.aborts, 1);
        ASSERT_EQ(boxes.notifier.Count(), 1u);
        EXPECT_EQ(boxes.notifier.Boxes()[0].text, failed);
    }
    boxes.notifier.Clear();
    {
        // One page needs no page end: the same printer prints it.
        PageEndFails printer(QPrinter::HighResolution);
        UsePdf(printer, pdf);
        EXPECT_TRUE(Print(printer, 1));
        // The one-page print succeeds and replaces the old bytes with a PDF, which starts with
        // "%PDF".
        EXPECT_TRUE(testsupport::ReadFileBytes(pdf).startsWith("%PDF"));
        EXPECT_EQ(boxes.notifier.Count(), 0u);
    }
}

TEST_F(ReportPdf, NothingPrintedWithoutEntryOrWhenCancelled)
{
    testsupport::ScopedWorkingFolder working;
    auto control = Control();
    // With no recordings set on the hub there is nothing to print, and Print returns false without
    // showing a dialog.
    EXPECT_FALSE(control->Print(nullptr)) << "no current recording";

    hub->SetVideoFiles({MakeEntry(dir.path() + "/REC_0001.avi", 10)});
    bool asked = false;
    // The next QPrintDialog opened modally is rejected, as a user cancelling would.
    testsupport::OnNextModal<QPrintDialog>([&](QPrintDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    EXPECT_FALSE(control->Print(nullptr));
    EXPECT_TRUE(asked);
    // A cancelled print leaves nothing behind in the working folder.
    EXPECT_TRUE(QDir(working.Path()).isEmpty());
    EXPECT_EQ(testsupport::EntryNames(dir.path()), QStringList{});
    // A cancel is not a failure, so no box is shown.
    EXPECT_EQ(boxes.notifier.Count(), 0u);
}

// A separate suite name, so the screenshot test can be selected or filtered on its own.
class ReportScreenshots : public ReportPdf {};

TEST_F(ReportScreenshots, TwoPages)
{
    REQUIRE_POPPLER();
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer, pdf);
    ASSERT_TRUE(Print(printer, 2));
    // Rendered at 100 dpi for screenshots, finer than the 50 dpi used by the pixel checks.
    const std::vector<QImage> pages = Pages(100);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(testsupport::SaveScreenshot(pages[0], "report-page-1"));
    EXPECT_TRUE(testsupport::SaveScreenshot(pages[1], "report-page-2"));
}

}  // namespace
