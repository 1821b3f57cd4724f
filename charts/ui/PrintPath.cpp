#include "charts/ui/PrintPath.h"

#include "settings/Tools.h"
#include "settings/ui/MessageBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
std::function<QString()>& pdfChooser() {
    static std::function<QString()> chooser;
    return chooser;
}
bool& printersIgnored() {
    static bool ignored = false;
    return ignored;
}
} // namespace

void SetPrintPdfFileChooser(std::function<QString()> chooser) {
    pdfChooser() = std::move(chooser);
}

void SetPrintersIgnored(bool ignored) {
    printersIgnored() = ignored;
}

bool PrintOrSavePdf(QWidget* parent, const PrintPathTexts& texts,
                    const std::function<bool(QPrinter&)>& render, bool withDialog) {
    const bool havePrinter = !printersIgnored() && !QPrinterInfo::availablePrinterNames().isEmpty();
    if (havePrinter) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(texts.docName);
        if (withDialog) {
            QPrintDialog dialog(&printer, parent);
            if (dialog.exec() != QDialog::Accepted) return false;
        }
        const bool done = render(printer);
        if (!done) ShowError(texts.printFailed);
        return done;
    }
    if (!AskQuestion(texts.noPrinterQuestion)) return false;
    QString fileName = pdfChooser()
                           ? pdfChooser()()
                           : QFileDialog::getSaveFileName(parent, QStringLiteral("存成 PDF 檔"), UserFilesFolder(),
                                                          QStringLiteral("PDF 檔 (*.pdf)"));
    if (fileName.isEmpty()) return false;
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fileName += QStringLiteral(".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setCreator(QApplication::applicationDisplayName());
    printer.setDocName(texts.docName);
    const bool done = render(printer);
    if (!done) ShowError(QStringLiteral("無法寫入 PDF 檔 : ") + fileName);
    return done;
}
