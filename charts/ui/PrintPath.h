#pragma once
// The program's way to print: on the printer where one is installed (the
// default printer, or the one chosen in the printer dialog), else the offer to
// save the printout as a PDF file. The speed charts and the driver report print
// this way.
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

struct PrintPathTexts {
    QString noPrinterQuestion; // asked when no printer is installed
    QString printFailed;       // shown when the printer could not be painted on
    QString docName;           // the document's name in the printer queue and the PDF file
};

// render paints the printout onto the printer (a real one, or a PDF file) and
// says whether it could. withDialog: the printer dialog first (cancelled: nothing
// is printed). True when something was printed or saved.
bool PrintOrSavePdf(QWidget* parent, const PrintPathTexts& texts,
                    const std::function<bool(QPrinter&)>& render, bool withDialog);

// Tests choose the PDF file name here instead of in a file dialog.
void SetPrintPdfFileChooser(std::function<QString()> chooser);
// Tests pretend that no printer is installed.
void SetPrintersIgnored(bool ignored);
