#pragma once
// The printed report of a driver's period, for the driver and a manager to
// sign: A4 portrait, drawn as vector text and lines (text stays text). Every
// page carries the driver, the period and "第 n 頁，共 m 頁" on top and the time
// of printing and the archive at the foot. In order: a summary, the timeline,
// the table of days, every stretch of four hours of continuous driving, the
// records the report stands on (a record that did not verify is marked on every
// row that uses it), and the lines to sign. The window and VdrFleet write the
// same pages.
#include "fleet/db/FleetDriverMinutes.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

struct DriverReportPrint {
    FleetDriverView view;
    QDateTime printedAt;
};

// Lays the report out on the device's pages (A4 portrait is set on it) and
// paints them; the number of pages, 0 when the device cannot be painted on.
int PaintDriverReport(QPagedPaintDevice& device, const DriverReportPrint& print);
// Writes the report into a PDF file; the number of pages, 0 on failure.
int WriteDriverReportPdf(const QString& fileName, const DriverReportPrint& print);
// The printer's way: the printer dialog where a printer is installed, else the
// offer to save a PDF file (the speed charts' way). True when something was printed or saved.
bool PrintDriverReport(QWidget* parent, const DriverReportPrint& print);

// The report's title on the printout and in a PDF's properties.
inline const QString kDriverReportTitle = QStringLiteral("駕駛人報表");
