#include "app/sheetprinter.h"

#include "app/dialogcaption.h"
#include "app/sheetimage.h"
#include "elements/scheme.h"
#include "elements/sheet.h"
#include "elements/sheetelement.h"
#include "foundation/error.h"
#include "foundation/localization.h"
#include "markup/knot.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/waitcursor.h"
#include "render/devicecontext.h"
#include "render/sheetcanvas.h"
#include "render/sheetsettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPageSetupCommandString = 2043;
constexpr int kPaperString = 2968;
constexpr int kOrientationString = 2969;
constexpr int kPortraitString = 2970;
constexpr int kLandscapeString = 2971;
constexpr int kLeftMarginString = 2972;
constexpr int kTopMarginString = 2973;
constexpr int kRightMarginString = 2974;
constexpr int kBottomMarginString = 2975;
constexpr int kNoRoomString = 2976;
constexpr int kPagePictureTooLargeString = 2977;
constexpr int kCannotPrintToFileString = 2978;
constexpr int kCannotPrintOnString = 2979;

// The page pictures are made at most this fine: finer than any eye reads the
// sheet's theme pictures and text, and a page of a high-resolution printer
// stays a few dozen megabytes.
constexpr int kMaxRasterDpi = 300;

// Lends the document's root to the printing sheet and gives it back to its own
// sheet when the print ends, however it ends, with the focus and scroll position
// the sheet had. The own sheet stays in an update bracket meanwhile, so its
// window hears of the move only once, when everything is back.
class TRootOnLoan
{
public:
    TRootOnLoan(TSheet& home, TSheet& printing) : m_home(home), m_update(&home)
    {
        auto* root = home.Scheme() ? dynamic_cast<TVisualElement*>(home.Scheme()->Root()) : nullptr;
        if (!root || root->Sheet() != &home)
            return;
        m_root = root;
        m_wasFirst = home.SheetElement().FirstVisualChild() == root;
        home.SaveViewState(m_viewState);
        m_root->SetVisualParent(&printing.SheetElement());
    }
    ~TRootOnLoan()
    {
        if (!m_root)
            return;
        m_root->SetVisualParent(&m_home.SheetElement(),
                                m_wasFirst ? m_home.SheetElement().FirstVisualChild() : nullptr);
        m_home.Rearrange(true);
        m_home.RestoreViewState(m_viewState);
    }
    TRootOnLoan(const TRootOnLoan&) = delete;
    TRootOnLoan& operator=(const TRootOnLoan&) = delete;

private:
    TSheet& m_home;
    const TSheetUpdate m_update;
    TVisualElement* m_root = nullptr;
    bool m_wasFirst = false;
    TKnot m_viewState{QStringLiteral("ViewState")};
};

// Paints band (sheet coordinates) of sheet into picture, scaled so that the
// band's width and height take scale pixels per sheet unit.
void PaintBand(TSheet& sheet, const QRect& band, QSizeF scale, QImage& picture)
{
    TSheetCanvas& canvas = *sheet.Canvas();
    QPainter painter(&picture);
    painter.scale(scale.width(), scale.height());
    painter.translate(-band.topLeft());
    // The canvas draws at the page's own resolution, so text and frames come
    // out sharp instead of as enlarged screen pixels.
    canvas.BeginPaint(band, std::max(scale.width(), scale.height()));
    try {
        sheet.PaintContent(kPrintPaintFlags);
    } catch (...) {
        canvas.EndPaint(painter);
        throw;
    }
    canvas.EndPaint(painter);
}

QImage MakePagePicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB888);
    if (picture.isNull())
        throw TError(LoadString(kPagePictureTooLargeString).arg(size.width()).arg(size.height()));
    picture.fill(Qt::white);
    return picture;
}

QString CannotPrintText(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return LoadString(kCannotPrintToFileString)
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    return LoadString(kCannotPrintOnString).arg(printer.printerName());
}

// Page setup for a printer that writes files, which the system's page-setup
// dialog refuses: the paper, its orientation and the four margins.
class TPdfPageSetupDialog final : public QDialog
{
public:
    TPdfPageSetupDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
    {
        setWindowTitle(DialogCaption(kPageSetupCommandString));
        const QPageLayout layout = printer.pageLayout();
        auto* form = new QFormLayout;

        m_paper = new QComboBox(this);
        m_paper->setObjectName(QStringLiteral("paper"));
        for (const QPageSize::PageSizeId id :
             {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
              QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid})
            m_paper->addItem(QPageSize::name(id), int(id));
        const int current = m_paper->findData(int(layout.pageSize().id()));
        if (current < 0)
            m_paper->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
        m_paper->setCurrentIndex(current < 0 ? m_paper->count() - 1 : current);
        form->addRow(LoadString(kPaperString), m_paper);

        m_orientation = new QComboBox(this);
        m_orientation->setObjectName(QStringLiteral("orientation"));
        m_orientation->addItem(LoadString(kPortraitString), int(QPageLayout::Portrait));
        m_orientation->addItem(LoadString(kLandscapeString), int(QPageLayout::Landscape));
        m_orientation->setCurrentIndex(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
        form->addRow(LoadString(kOrientationString), m_orientation);

        const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
        m_left = AddMargin(form, LoadString(kLeftMarginString), QStringLiteral("leftMargin"),
                           margins.left());
        m_top = AddMargin(form, LoadString(kTopMarginString), QStringLiteral("topMargin"),
                          margins.top());
        m_right = AddMargin(form, LoadString(kRightMarginString), QStringLiteral("rightMargin"),
                            margins.right());
        m_bottom = AddMargin(form, LoadString(kBottomMarginString), QStringLiteral("bottomMargin"),
                             margins.bottom());

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        form->addRow(buttons);
        setLayout(form);
    }

    void accept() override
    {
        const QPageSize paper(QPageSize::PageSizeId(m_paper->currentData().toInt()));
        const auto orientation = QPageLayout::Orientation(m_orientation->currentData().toInt());
        QPageLayout layout(
            paper, orientation,
            QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value()),
            QPageLayout::Millimeter);
        // Margins that leave no room on the paper are refused by the layout;
        // the dialog stays open for the user to correct them.
        if (!layout.isValid() || layout.paintRect(QPageLayout::Millimeter).width() < 10 ||
            layout.paintRect(QPageLayout::Millimeter).height() < 10) {
            ShowMessageBox(LoadString(kNoRoomString), QString(),
                           {TMessageButtons::Ok, TMessageIcon::Warning});
            return;
        }
        m_printer.setPageLayout(layout);
        QDialog::accept();
    }

private:
    QDoubleSpinBox* AddMargin(QFormLayout* form, const QString& label, const QString& name,
                              double value)
    {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        box->setRange(0, 200);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        form->addRow(label, box);
        return box;
    }

    QPrinter& m_printer;
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_right;
    QDoubleSpinBox* m_bottom;
};

void ShowError(const QString& text)
{
    ShowMessageBox(text, QString(), {TMessageButtons::Ok, TMessageIcon::Error});
}

} // namespace

// --- TSheetPrinter -------------------------------------------------------------------

TSheetPrinter& TSheetPrinter::Instance()
{
    static TSheetPrinter instance;
    return instance;
}

TSheetPrinter::TSheetPrinter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_defaults(std::make_unique<TPrintSettings>(nullptr))
{
    const double margin = kDefaultMarginMillimetres;
    m_printer->setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

TSheetPrinter::~TSheetPrinter() = default;

QPrinter& TSheetPrinter::Printer()
{
    if (!PrintersExist() && m_printer->outputFormat() != QPrinter::PdfFormat) {
        // Changing the output format resets the page layout to the new
        // engine's defaults; what page setup chose is kept.
        const QPageLayout layout = m_printer->pageLayout();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setPageLayout(layout);
    }
    return *m_printer;
}

const TPrintSettings& TSheetPrinter::PrintSettings() const
{
    return m_settings ? *m_settings : *m_defaults;
}

bool TSheetPrinter::PrintersExist() const
{
    if (m_printerCheck)
        return m_printerCheck();
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// --- commands -------------------------------------------------------------------------

QString NoPrintersText()
{
    return QStringLiteral("There are no printers");
}

void RunPageSetup(QWidget* parent)
{
    TSheetPrinter& printing = TSheetPrinter::Instance();
    if (!printing.PrintersExist())
        ShowMessageBox(NoPrintersText(), QString(), {TMessageButtons::Ok, TMessageIcon::Warning});
    QPrinter& printer = printing.Printer();
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(&printer, parent);
        dialog.exec();
    } else {
        TPdfPageSetupDialog dialog(printer, parent);
        dialog.exec();
    }
}

void RunPrint(QWidget* parent, TSheet& sheet, const QString& jobTitle)
{
    TSheetPrinter& printing = TSheetPrinter::Instance();
    QPrinter& printer = printing.Printer();
    if (printing.PrintersExist()) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
    } else {
        // A PDF file can always be written, so no printer is no reason not
        // to print.
        ShowMessageBox(NoPrintersText(), QString(), {TMessageButtons::Ok, TMessageIcon::Warning});
        const QString proposed = printer.outputFileName().isEmpty()
                                     ? jobTitle + QStringLiteral(".pdf")
                                     : printer.outputFileName();
        const std::optional<QString> fileName =
            ChooseSaveFile(QString(), QStringLiteral("PDF|*.pdf"), proposed, QStringLiteral("pdf"));
        if (!fileName)
            return;
        printer.setOutputFileName(*fileName);
    }
    try {
        PrintSheet(printer, sheet, jobTitle);
    } catch (const TError& error) {
        ShowError(error.Message());
    }
}

int PrintSheet(QPrinter& printer, TSheet& sheet, const QString& jobTitle)
{
    const TWaitCursor wait;
    const TPrintSettings& print = TSheetPrinter::Instance().PrintSettings();

    // The printer's own pixels; without full-page printing its (0, 0) lies at
    // the top-left of the margins and its size is the page within them.
    printer.setFullPage(false);
    const QRect printable(0, 0, printer.width(), printer.height());
    if (printable.isEmpty())
        throw TError(CannotPrintText(printer));
    const double scale = std::clamp(print.Scale().Value(), 1, 500) / 100.0;
    // Printer pixels per sheet unit on either axis.
    const double perUnitX = scale * printer.logicalDpiX() / TDeviceContextManager::kLogicalDpi;
    const double perUnitY = scale * printer.logicalDpiY() / TDeviceContextManager::kLogicalDpi;
    const int sheetWidth = std::max(1, int(printable.width() / perUnitX));
    const int bandHeight = std::max(1, int(printable.height() / perUnitY));

    TSheetSettings settings(nullptr);
    if (sheet.Settings())
        settings.Assign(*sheet.Settings());
    settings.IncreaseWorkspaceHeight().SetValue(false);
    print.ApplyTo(settings);
    TSheet printing(sheet.Scheme(), &settings);
    printing.SetMaxSize(QSize(sheetWidth, TSheet::kUnlimited));
    const TRootOnLoan loan(sheet, printing);
    printing.Rearrange(true);

    const int height = printing.SheetElement().Height();
    const int pages = std::max(1, (height + bandHeight - 1) / bandHeight);

    // The page pictures are made at the printer's resolution, or coarser
    // where that would exceed kMaxRasterDpi, and stretched onto the page.
    const double raster = std::min(1.0, double(kMaxRasterDpi) /
                                            std::max(printer.logicalDpiX(), printer.logicalDpiY()));
    const QSize pictureSize = (QSizeF(printable.size()) * raster).toSize();
    const QSizeF bandScale(perUnitX * raster, perUnitY * raster);

    printer.setDocName(jobTitle);
    QPainter painter;
    if (!painter.begin(&printer))
        throw TError(CannotPrintText(printer));
    try {
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !printer.newPage())
                throw TError(CannotPrintText(printer));
            QImage picture = MakePagePicture(pictureSize);
            PaintBand(printing, QRect(0, page * bandHeight, sheetWidth, bandHeight), bandScale,
                      picture);
            {
                QPainter frame(&picture);
                frame.setPen(QPen(Qt::black, 0));
                frame.drawRect(QRect(1, 1, picture.width() - 3, picture.height() - 3));
            }
            painter.drawImage(printable, picture);
        }
    } catch (...) {
        painter.end();
        throw;
    }
    if (!painter.end())
        throw TError(CannotPrintText(printer));
    return pages;
}
