#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TPrintSettings;
class TSheet;

// The program's printer and what page setup chose for it (printer, paper,
// orientation, margins), kept for the whole run by the one process-wide
// instance. Printing follows the "Print" settings group handed to
// SetPrintSettings, or that group's defaults until one is handed over. Without
// a printer in the system the printer writes PDF files.
class TSheetPrinter
{
public:
    // The margins a new printer starts with, on every side.
    static constexpr double kDefaultMarginMillimetres = 20.0;

    static TSheetPrinter& Instance();

    TSheetPrinter();
    ~TSheetPrinter();
    TSheetPrinter(const TSheetPrinter&) = delete;
    TSheetPrinter& operator=(const TSheetPrinter&) = delete;

    // Switched to PDF output while the system has no printer; the page layout
    // stays as page setup left it.
    QPrinter& Printer();

    // Not owned; it must outlive its use here. nullptr returns to the defaults.
    void SetPrintSettings(const TPrintSettings* settings) { m_settings = settings; }
    const TPrintSettings& PrintSettings() const;

    // Whether the system offers a printer. The check can be replaced (tests
    // pretend to have none, or some); an empty one asks the system again.
    bool PrintersExist() const;
    void SetPrinterCheck(std::function<bool()> check) { m_printerCheck = std::move(check); }

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<TPrintSettings> m_defaults;
    const TPrintSettings* m_settings = nullptr;
    std::function<bool()> m_printerCheck;
};

// The text shown when the system has no printer (not translated).
QString NoPrintersText();

// The page-setup dialog on the program's printer. Without a printer in the
// system NoPrintersText is shown first and the dialog sets up the PDF printer.
void RunPageSetup(QWidget* parent);

// The print dialog on the program's printer, then PrintSheet. Without a printer
// in the system NoPrintersText is shown first, then a PDF file is asked for and
// the sheet printed into it. Failures are shown in a message box.
void RunPrint(QWidget* parent, TSheet& sheet, const QString& jobTitle);

// Prints the document shown on sheet onto printer as a job titled jobTitle and
// answers the number of pages. The document is laid out again for the printable
// width of the page, in the "Print" settings' theme, font size and scale, on a
// sheet of its own; its root returns to sheet afterwards with the focus and
// scroll position it had, also when printing fails. Each page shows the band of
// the layout that fits, inside a thin frame. Throws TError when the job cannot
// be started or a page cannot be made.
int PrintSheet(QPrinter& printer, TSheet& sheet, const QString& jobTitle);
