/*
 * Checks printing against page counts worked out independently: the document is laid out at the
 * printable width, its height is divided into page bands, and the result must match both the count
 * the print returns and the page objects in the PDF. Printing borrows the root from the screen's
 * sheet, so the tests also check that root, height and focus come back, even after an exception.
 * The last test covers a system without printers. Print settings and the printer check live in the
 * shared TSheetPrinter instance, so what a test sets there has to be taken back.
 */
#include "app/sheetprinter.h"

#include "rootsheet.h"

#include "foundation/error.h"
#include "foundation/filebytes.h"
#include "library/commentelements.h"
#include "render/devicecontext.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The pages of a PDF file as its page objects say.
int PdfPageCount(const QString& path)
{
    // The lookahead rejects a following letter, so "/Type /Page" counts while the page tree's
    // "/Type /Pages" does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // Latin-1 turns each byte into one character, so binary streams in the file cannot upset the
    // decoding. Only page objects stored uncompressed can be found this way.
    const QString text = QString::fromLatin1(ReadFileBytes(path));
    int count = 0;
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

// A PDF printer on A4 with 20 mm margins writing to path.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    return printer;
}

QString Comments(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << Comment(QStringLiteral("Note %1 of a long document.").arg(i + 1));
    // Breaks stand between the comments only, so 3 comments give 2 breaks and no empty last
    // paragraph that would add to the height.
    return lines.join(QStringLiteral("<Br/>"));
}

// The height the document takes when laid out as printing lays it out: the
// printable width in sheet units at the given scale, no free space at the end.
int PrintedHeight(TRootSheet& document, int sheetWidth)
{
    TSheetSettings settings(nullptr);
    // Extra workspace below the text would count as height and could raise the expected page
    // count.
    settings.IncreaseWorkspaceHeight().SetValue(false);
    int height = 0;
    {
        TSheet measuring(document.scheme.get(), &settings);
        measuring.SetMaxSize(QSize(sheetWidth, TSheet::kUnlimited));
        // A visual element hangs under one parent, so the root leaves the screen's sheet while it
        // is measured.
        document.Root().SetVisualParent(&measuring.SheetElement());
        measuring.Rearrange(true);
        height = measuring.SheetElement().Height();
        // The root has to move back before the block ends, because the measuring sheet is
        // destroyed there.
        document.Root().SetVisualParent(&document.sheet->SheetElement());
    }
    // The root was last laid out at the printing width; this brings back the screen layout that
    // the caller goes on to compare.
    document.sheet->Rearrange(true);
    return height;
}

TEST(SheetPrinter, PrintsAsManyPagesAsTheLayoutNeedsAndGivesTheRootBack)
{
    struct TCase
    {
        const char* name;
        int comments;
        int scale;
    };
    // Doubling the scale from 50 to 100 halves both the width and the height of a page in sheet
    // units, so the same 220 comments wrap earlier and need more bands.
    const TCase cases[] = {
        {"shorter than a page", 3, 50},
        {"long, at the default scale", 220, 50},
        {"long, twice as large", 220, 100},
    };
    const QTemporaryDir folder;
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.name);
        TRootSheet document(Comments(test.comments), 700);
        TPrintSettings print(nullptr);
        print.Scale().SetValue(test.scale);
        TSheetPrinter::Instance().SetPrintSettings(&print);

        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(test.name) + ".pdf");
        const auto printer = PdfPrinter(path);
        // Printer pixels per sheet unit. At scale 50 on a printer with ten times the logical
        // resolution this is 0.5 * 10 = 5, so a printable width of 4000 pixels holds 800 units.
        // The vertical factor is worked out separately because the two resolutions may differ.
        const double perUnitX =
            test.scale / 100.0 * printer->logicalDpiX() / TDeviceContextManager::kLogicalDpi;
        const double perUnitY =
            test.scale / 100.0 * printer->logicalDpiY() / TDeviceContextManager::kLogicalDpi;
        const int sheetWidth = int(printer->width() / perUnitX);
        const int bandHeight = int(printer->height() / perUnitY);
        const int height = PrintedHeight(document, sheetWidth);
        // Rounds up: a height of 2100 with bands of 1000 gives 3099 / 1000 = 3 pages, while
        // exactly 2000 gives 2. The lower bound of 1 keeps a page even for a height of zero.
        const int expected = std::max(1, (height + bandHeight - 1) / bandHeight);
        if (test.comments > 100)
            EXPECT_GT(expected, 1);
        else
            EXPECT_EQ(expected, 1);

        // The screen's view state comes back after the print.
        auto* focused = document.Root().LastVisualChild();
        ASSERT_NE(dynamic_cast<TElement_Comment*>(focused), nullptr);
        // Focus is set on purpose, since moving the root to another sheet and back could lose it
        // unnoticed.
        document.sheet->SetFocused(focused);
        ASSERT_EQ(document.sheet->Focused(), focused);
        const int screenHeight = document.sheet->SheetElement().Height();

        const int pages = PrintSheet(*printer, *document.sheet, QStringLiteral("Job"));
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(PdfPageCount(path), expected);

        EXPECT_EQ(document.Root().Sheet(), document.sheet.get());
        EXPECT_EQ(document.sheet->SheetElement().FirstVisualChild(), &document.Root());
        EXPECT_EQ(document.sheet->SheetElement().Height(), screenHeight);
        EXPECT_EQ(document.sheet->Focused(), focused);
        // The shared printer holds a pointer to a local of this iteration, so it is cleared before
        // the next one builds its own.
        TSheetPrinter::Instance().SetPrintSettings(nullptr);
    }
}

TEST(SheetPrinter, APrintThatCannotStartThrowsAndStillGivesTheRootBack)
{
    TRootSheet document(Comments(5));
    const int screenHeight = document.sheet->SheetElement().Height();
    const QTemporaryDir folder;
    // The folders in this path do not exist, so the output file cannot be created and the print
    // fails at its start.
    const auto printer =
        PdfPrinter(QDir(folder.path()).filePath(QStringLiteral("missing/folder/out.pdf")));
    EXPECT_THROW(PrintSheet(*printer, *document.sheet, QStringLiteral("Job")), TError);
    EXPECT_EQ(document.Root().Sheet(), document.sheet.get());
    EXPECT_EQ(document.sheet->SheetElement().Height(), screenHeight);
}

// Pretends the system has no printer while it lives.
struct TNoPrinters
{
    TNoPrinters()
    {
        TSheetPrinter::Instance().SetPrinterCheck([] { return false; });
    }
    // The shared instance outlives the test; an empty function removes the override so that later
    // tests do not inherit it.
    ~TNoPrinters() { TSheetPrinter::Instance().SetPrinterCheck({}); }
};

TEST(SheetPrinter, WithoutPrintersTheMessageIsShownAndThePrintGoesToAPdfFile)
{
    TRootSheet document(Comments(3));
    const TNoPrinters none;
    TMessageRecorder messages;
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("printed.pdf"));
    {
        TSaveDialogAnswer dialog(path);
        RunPrint(nullptr, *document.sheet, QStringLiteral("Job"));
        EXPECT_EQ(dialog.asked, 1);
        EXPECT_EQ(dialog.filter, QStringLiteral("PDF (*.pdf)"));
        EXPECT_EQ(dialog.suffix, QStringLiteral("pdf"));
    }
    EXPECT_EQ(messages.shown, QStringList{MessageBoxText(NoPrintersText())});
    EXPECT_EQ(PdfPageCount(path), 1);
    // The shared printer stays switched to PDF output after the job.
    EXPECT_EQ(TSheetPrinter::Instance().Printer().outputFormat(), QPrinter::PdfFormat);

    // Cancelling the file dialog prints nothing.
    {
        TSaveDialogAnswer cancelled(std::nullopt);
        RunPrint(nullptr, *document.sheet, QStringLiteral("Job"));
    }
    // The recorder keeps counting: the cancelled print showed the message again, although no file
    // followed.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("printed.pdf")});

    // Page setup shows the message too and then sets up the PDF printer.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* orientation = dialog->findChild<QComboBox*>(QStringLiteral("orientation"));
        auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
        ASSERT_TRUE(orientation && left);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Page Setup"))
            << "from the command's string";
        EXPECT_EQ(orientation->itemText(1), QStringLiteral("Landscape"));
        orientation->setCurrentIndex(1);
        left->setValue(31.5);
        dialog->accept();
    });
    RunPageSetup(nullptr);
    EXPECT_EQ(messages.shown.size(), 3);
    const QPageLayout layout = TSheetPrinter::Instance().Printer().pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(layout.margins(QPageLayout::Millimeter).left(), 31.5, 0.01);
    // The top margin was not touched in the dialog, so it must still be the default. The tolerance
    // allows for rounding between units.
    EXPECT_NEAR(layout.margins(QPageLayout::Millimeter).top(),
                TSheetPrinter::kDefaultMarginMillimetres, 0.01);
}

} // namespace
