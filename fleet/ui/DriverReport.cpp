/*
 * Builds the printed driver report as an ordered list of blocks, each with a height and a paint
 * callback, then splits the list into pages and paints them. ReportLayout measures its fonts on
 * the target device and numbers the records R1, R2… in the order given. It then calls build(),
 * which adds the title and summary, the timeline, the days table, the four-hour table, the records
 * table and the signature block, in that order. paint() gives every block a page and a y position,
 * repeating a table's header row on top of a page that a row starts, and paints each page's frame
 * before its blocks. PaintDriverReport sets the page on the device and runs the layout; the PDF
 * and printer paths both call it.
 */
#include "fleet/ui/DriverReport.h"

#include "charts/ui/PrintPath.h"
#include "common/ui/Fonts.h"
#include "fleet/ui/DriverTimelinePainter.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <functional>
#include <map>

namespace {
// Applied to all four sides in PaintDriverReport, read as millimetres because the layout is built
// with QPageLayout::Millimeter.
constexpr double kMarginMm = 12.0;

// The program's typeface for Chinese, with Latin letters and digits from a Latin
// face: text drawn from the CJK faces' Latin forms does not read back from a PDF.
QFont reportFont(double pointSize, bool bold = false) {
    QFont font = ProgramFont(pointSize, bold);
    // The Latin families come first in the list, so font matching takes letters and digits from
    // them and falls back to the program's families for the Chinese glyphs.
    font.setFamilies(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")} +
                     ProgramFontFamilies());
    return font;
}
// Splits a long period into timeline blocks: for example, 45 days become one block of 31 days and
// one of 14.
constexpr int kTimelineDaysPerBlock = 31;

// Day numbers count whole days, so they are turned into seconds before the archive's date
// formatting.
QString dayText(std::int64_t day) {
    return ArchiveDayText(day * kArchiveSecondsPerDay);
}

// One decimal place: 12345 m gives "12.3".
QString kilometres(double metres) {
    return QString::number(metres / 1000.0, 'f', 1);
}

// One piece of the report that is never split over two pages. A table's rows
// name the header that goes again on top of a page they start.
struct Block {
    // In device pixels, measured when the block is added; pagination only reads this and never
    // measures the painting.
    double height = 0;
    std::function<void(QPainter&, double top)> paint;
    int header = -1; // index of the block to repeat above this one on a new page
    // Starts a new page for this block unless it would already be the first block on its page.
    bool pageBreakBefore = false;
};

class ReportLayout {
  public:
    // mPrint, mView and mReport are references to the caller's print, so it must outlive the
    // layout. The fonts and mRecordRefs must be set before build(), because build measures line
    // heights and looks up record references.
    ReportLayout(const DriverReportPrint& print, const QPaintDevice* device, double dpi, const QRectF& page)
        : mDevice(device), mPrint(print), mView(print.view), mReport(print.view.report), mDpi(dpi),
          mPage(page) {
        mBody = reportFont(9);
        mSmall = reportFont(7);
        mBold = reportFont(9, true);
        mTitle = reportFont(15, true);
        mSection = reportFont(11, true);
        for (std::size_t i = 0; i < mReport.records.size(); ++i)
            mRecordRefs[mReport.records[i].id] = {QStringLiteral("R%1").arg(i + 1),
                                                  mReport.records[i].verified};
        build();
    }

    // Works in two passes: it places every block first so that the total page count is known for
    // "第 n 頁，共 m 頁", and only then paints. It returns the number of pages, or 0 when the device
    // refuses a new page.
    int paint(QPainter& painter, QPagedPaintDevice& device) {
        // Pagination: blocks in order, a block that does not fit starts a page.
        std::vector<std::vector<std::pair<int, double>>> pages(1);
        const double top = mPage.top() + headerHeight();
        const double bottom = mPage.bottom() - footerHeight();
        double y = top;
        for (int i = 0; i < static_cast<int>(mBlocks.size()); ++i) {
            const Block& b = mBlocks[i];
            // The y > top test places a block taller than the body at the top of a fresh page and
            // lets it run past the bottom, rather than opening an empty page for it again and
            // again.
            if ((b.pageBreakBefore || y + b.height > bottom) && y > top) {
                pages.emplace_back();
                y = top;
                // The header is placed first and the row below it. For example, a row that
                // overflows under header block 10 opens the new page with block 10 and then the
                // row.
                if (b.header >= 0) {
                    pages.back().emplace_back(b.header, y);
                    y += mBlocks[b.header].height;
                }
            }
            pages.back().emplace_back(i, y);
            y += b.height;
        }
        const int count = static_cast<int>(pages.size());
        for (int n = 0; n < count; ++n) {
            // The first page exists once the painter has begun, so newPage is called only between
            // pages.
            if (n > 0 && !device.newPage()) return 0;
            paintFrame(painter, n + 1, count);
            for (const auto& [block, at] : pages[n])
                mBlocks[block].paint(painter, at);
        }
        return count;
    }

  private:
    // Millimetres to device pixels: at 600 dpi, 0.3 mm is 0.3 × 600 / 25.4 ≈ 7.1 px.
    double mm(double v) const { return v * mDpi / 25.4; }
    // Measured on mDevice, so heights follow the resolution of the PDF or printer rather than the
    // screen.
    double lineHeight(const QFont& f) const { return QFontMetricsF(f, mDevice).height(); }
    // The frame draws its text in the first line and its rule at 1.4 lines; 2.2 lines leave a gap
    // before the first block.
    double headerHeight() const { return lineHeight(mBold) * 2.2; }
    double footerHeight() const { return lineHeight(mSmall) * 2.0; }

    void text(QPainter& p, const QFont& f, const QRectF& r, const QString& s,
              int align = Qt::AlignLeft) const {
        p.setFont(f);
        p.setPen(Qt::black);
        // Long text is cut with an ellipsis to fit the rectangle, so a table cell stays inside its
        // column.
        const QString shown = QFontMetricsF(f, mDevice).elidedText(s, Qt::ElideRight, r.width());
        p.drawText(r, align | Qt::AlignVCenter, shown);
    }

    void paintFrame(QPainter& p, int page, int pages) const {
        const double h = lineHeight(mBold);
        const QRectF line(mPage.left(), mPage.top(), mPage.width(), h);
        // The three header texts share one rectangle and differ only in alignment: left, centre
        // and right.
        text(p, mBold, line, QStringLiteral("駕駛人：%1 %2").arg(mReport.identity, mReport.name));
        text(p, mBold, line,
             QStringLiteral("期間：%1 至 %2").arg(dayText(mReport.fromDay), dayText(mReport.toDay)),
             Qt::AlignHCenter);
        text(p, mBold, line, QStringLiteral("第 %1 頁，共 %2 頁").arg(page).arg(pages), Qt::AlignRight);
        p.setPen(QPen(Qt::black, mm(0.3)));
        p.drawLine(QPointF(mPage.left(), mPage.top() + h * 1.4),
                   QPointF(mPage.right(), mPage.top() + h * 1.4));

        const double f = lineHeight(mSmall);
        const double footTop = mPage.bottom() - f * 1.3;
        p.setPen(QPen(Qt::black, mm(0.2)));
        p.drawLine(QPointF(mPage.left(), footTop - f * 0.4), QPointF(mPage.right(), footTop - f * 0.4));
        const QRectF foot(mPage.left(), footTop, mPage.width(), f);
        text(p, mSmall, foot,
             QStringLiteral("列印時間：%1")
                 .arg(mPrint.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        // The database name is drawn right-aligned in the right 65% of the footer, leaving the
        // left side to the printing time.
        text(p, mSmall, QRectF(foot.left() + foot.width() * 0.35, foot.top(), foot.width() * 0.65, f),
             QStringLiteral("資料庫：%1").arg(mView.database), Qt::AlignRight);
    }

    void add(double height, std::function<void(QPainter&, double)> paint, int header = -1,
             bool breakBefore = false) {
        // Blocks are stored in adding order, which is their order on paper; a block's index is
        // what a table row's header refers to.
        mBlocks.push_back({height, std::move(paint), header, breakBefore});
    }

    void spacer(double height) {
        // Has height only, but still takes part in pagination like any other block.
        add(height, [](QPainter&, double) {});
    }

    void section(const QString& title) {
        // Section titles are 1.6 body lines of the section font tall.
        const double h = lineHeight(mSection) * 1.6;
        add(h, [this, title, h](QPainter& p, double y) {
            text(p, mSection, QRectF(mPage.left(), y, mPage.width(), h), title);
        });
    }

    // A table: columns as shares of the width; the header repeats on each page.
    void table(const QStringList& headers, const std::vector<double>& shares,
               const std::vector<QStringList>& rows, const std::vector<bool>& marked = {}) {
        // Column shares are divided by their sum. The days table's shares add up to 100, so 10.5
        // becomes 10.5% of the page width.
        std::vector<double> widths;
        double total = 0;
        for (double s : shares)
            total += s;
        for (double s : shares)
            widths.push_back(mPage.width() * s / total);
        const double rowH = lineHeight(mSmall) * 1.45;
        // widths and rowH are captured by value because the lambda lives on in the blocks after
        // table() returns. cells.value() gives an empty string for a missing cell, so a one-cell
        // placeholder row leaves the other columns blank.
        const auto paintRow = [this, widths, rowH](QPainter& p, double y, const QStringList& cells, bool bold,
                                                   bool shaded) {
            double x = mPage.left();
            if (shaded) p.fillRect(QRectF(x, y, mPage.width(), rowH), QColor(225, 225, 225));
            p.setPen(QPen(Qt::black, mm(0.1)));
            p.drawLine(QPointF(mPage.left(), y + rowH), QPointF(mPage.right(), y + rowH));
            for (std::size_t c = 0; c < widths.size(); ++c) {
                // Bold is used for the header and for marked rows, which are the rows standing on
                // an unverified record.
                text(p, bold ? reportFont(7, true) : mSmall,
                     QRectF(x + mm(0.8), y, widths[c] - mm(1.6), rowH), cells.value(static_cast<int>(c)));
                x += widths[c];
            }
        };
        // The header's index is taken before it is added, so it equals the header's position in
        // mBlocks and every row of this table points back to it.
        const int header = static_cast<int>(mBlocks.size());
        add(rowH, [paintRow, headers](QPainter& p, double y) { paintRow(p, y, headers, true, true); });
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // marked may be shorter than rows; rows without an entry are not marked.
            const bool mark = r < marked.size() && marked[r];
            add(
                rowH,
                [paintRow, row = rows[r], mark](QPainter& p, double y) { paintRow(p, y, row, mark, false); },
                header);
        }
    }

    // The records a row stands on: "R1 R3(未驗證)".
    QString recordRefs(const std::vector<std::int64_t>& ids, bool* unverified) const {
        // Ids with no entry in the map are skipped. *unverified is only ever set to true, so the
        // caller must start it at false; a null pointer skips that output.
        QStringList refs;
        for (const std::int64_t id : ids) {
            const auto it = mRecordRefs.find(id);
            if (it == mRecordRefs.end()) continue;
            refs << it->second.first + (it->second.second ? QString() : QStringLiteral("(未驗證)"));
            if (!it->second.second && unverified) *unverified = true;
        }
        return refs.join(QLatin1Char(' '));
    }

    void build() {
        const DriverPeriod& period = mReport.period;
        // Title and summary.
        const double titleH = lineHeight(mTitle) * 1.6;
        add(titleH, [this, titleH](QPainter& p, double y) {
            text(p, mTitle, QRectF(mPage.left(), y, mPage.width(), titleH), kDriverReportTitle,
                 Qt::AlignHCenter);
        });
        // Period totals: driving seconds, metres and over-limit seconds are summed over the days,
        // and each vehicle is kept once before sorting.
        std::int64_t driving = 0;
        double metres = 0, over = 0;
        QStringList vehicles;
        for (const DriverDay& d : period.days) {
            driving += d.drivingSeconds;
            metres += d.metres;
            over += d.overLimitSeconds();
            for (const QString& v : d.vehicles)
                if (!vehicles.contains(v)) vehicles << v;
        }
        vehicles.sort();
        const QStringList summary{
            QStringLiteral("有資料天數：%1 天").arg(period.days.size()),
            QStringLiteral("駕駛時間：%1").arg(HoursMinutesText(driving)),
            QStringLiteral("里程：%1 公里").arg(kilometres(metres)),
            QStringLiteral("連續駕駛達 4 小時：%1 次").arg(period.fourHours.size()),
            QStringLiteral("超速時間（速限 %1 km/h）：%2").arg(mReport.limitKmh).arg(OverLimitText(over)),
            QStringLiteral("車輛：%1")
                .arg(vehicles.isEmpty() ? QStringLiteral("無") : vehicles.join(QStringLiteral("、"))),
        };
        const double lineH = lineHeight(mBody) * 1.35;
        // Two summary items per line; value() gives an empty right half for an odd count. The six
        // items make three lines.
        for (int i = 0; i < summary.size(); i += 2) {
            const QString left = summary[i], right = summary.value(i + 1);
            add(lineH, [this, left, right, lineH](QPainter& p, double y) {
                text(p, mBody, QRectF(mPage.left(), y, mPage.width() / 2, lineH), left);
                text(p, mBody, QRectF(mPage.left() + mPage.width() / 2, y, mPage.width() / 2, lineH), right);
            });
        }
        spacer(lineH * 0.5);

        // The timeline, at most a month to a block.
        section(QStringLiteral("駕駛活動時間軸"));
        const double rowH = mm(5.2);
        // For example, fromDay 100 and toDay 140 give blocks for days 100–130 and 131–140.
        for (std::int64_t from = mReport.fromDay; from <= mReport.toDay; from += kTimelineDaysPerBlock) {
            const std::int64_t to = std::min(mReport.toDay, from + kTimelineDaysPerBlock - 1);
            const int days = static_cast<int>(to - from + 1);
            // The geometry is probed with an empty area only to learn its height, which depends on
            // the day count, font and row height and not on the position.
            const TimelineGeometry probe = DriverTimelineGeometry(QRectF(), days, mSmall, rowH, mDevice);
            // The extra 1.8 small lines hold the colour key that is painted under the grid.
            const double h = probe.height() + lineHeight(mSmall) * 1.8;
            add(h, [this, from, to, days, rowH](QPainter& p, double y) {
                // The bars are built at paint time from the view, so mView must still be valid
                // when the pages are painted.
                DriverTimelineBars part =
                    MakeDriverTimelineBars(mView.drawnTimeline(), from, to, mView.report.period.overLimit);
                const TimelineGeometry g = DriverTimelineGeometry(QRectF(mPage.left(), y, mPage.width(), 0),
                                                                  days, mSmall, rowH, mDevice);
                PaintDriverTimeline(p, g, part, mSmall);
                PaintDriverTimelineKey(p, QPointF(mPage.left(), y + g.height() + lineHeight(mSmall) * 0.4),
                                       mSmall);
            });
        }
        spacer(lineH * 0.5);

        // The days.
        section(QStringLiteral("每日統計"));
        // rows and marked are reused for all three tables and are cleared between them.
        std::vector<QStringList> rows;
        std::vector<bool> marked;
        for (const DriverDay& d : period.days) {
            bool unverified = false;
            const QString refs = recordRefs(d.records, &unverified);
            rows.push_back({dayText(d.day), HoursMinutesText(d.drivingSeconds),
                            HoursMinutesText(d.stoppedSeconds), HoursMinutesText(d.standbySeconds),
                            HoursMinutesText(d.restSeconds),
                            HoursMinutesText(d.longestContinuousDrivingSeconds),
                            d.vehicles.join(QStringLiteral("、")), kilometres(d.metres),
                            QString::number(d.maxSpeed), OverLimitText(d.overLimitSeconds()), refs});
            marked.push_back(unverified);
        }
        table({QStringLiteral("日期"), QStringLiteral("行駛"), QStringLiteral("車停"), QStringLiteral("待班"),
               QStringLiteral("休息"), QStringLiteral("最長連續"), QStringLiteral("車輛"),
               QStringLiteral("里程km"), QStringLiteral("最高速"), QStringLiteral("超速時間"),
               QStringLiteral("依據記錄")},
              {10.5, 5.5, 5.5, 5.5, 6, 7, 14.5, 7, 6, 10, 22.5}, rows, marked);
        spacer(lineH * 0.5);

        // The stretches of four hours.
        section(QStringLiteral("連續駕駛達 4 小時（%1 次）").arg(period.fourHours.size()));
        rows.clear();
        marked.clear();
        for (const FourHourStretch& f : period.fourHours) {
            bool unverified = false;
            // Each stretch stands on a single record.
            const QString refs = recordRefs({f.record}, &unverified);
            rows.push_back(
                {ArchiveTimeText(f.at), f.vehicle, HoursMinutesText(f.continuousDrivingSeconds), refs});
            marked.push_back(unverified);
        }
        // The placeholder row gets no entry in marked, so it is not bold.
        if (rows.empty()) rows.push_back({QStringLiteral("無")});
        table({QStringLiteral("時間"), QStringLiteral("車輛"), QStringLiteral("連續駕駛"),
               QStringLiteral("依據記錄")},
              {30, 25, 20, 25}, rows, marked);
        spacer(lineH * 0.5);

        // The records.
        section(QStringLiteral("本報表依據的記錄檔"));
        rows.clear();
        marked.clear();
        for (const FleetRecordInfo& r : mReport.records) {
            rows.push_back(
                {mRecordRefs.at(r.id).first, r.fileName, r.plate,
                 (r.verified ? QStringLiteral("驗證成功：") : QStringLiteral("未驗證：")) + r.verifyLine});
            marked.push_back(!r.verified);
        }
        // The placeholder is put in the file-name column.
        if (rows.empty()) rows.push_back({QString(), QStringLiteral("無")});
        table({QStringLiteral("編號"), QStringLiteral("檔案名稱"), QStringLiteral("車牌"),
               QStringLiteral("驗證結果")},
              {8, 40, 14, 38}, rows, marked);
        spacer(lineH);

        // The lines to sign, kept together.
        const double signH = lineH * 5;
        // A single block, so both signature lines always land on the same page. Its five lines
        // hold baselines at 1.5 and 4 lines.
        add(signH, [this, lineH](QPainter& p, double y) {
            const double w = mPage.width();
            const auto signLine = [&](double at, const QString& who) {
                // Each rule is drawn at the bottom edge of its text line. The label takes 0–20% of
                // the width, the first rule 20–58%, "日期：" 62–72%, and the second rule runs from
                // 72% to the right edge.
                const double baseline = y + at + lineH;
                text(p, mBody, QRectF(mPage.left(), y + at, w * 0.2, lineH), who);
                text(p, mBody, QRectF(mPage.left() + w * 0.62, y + at, w * 0.1, lineH),
                     QStringLiteral("日期："));
                p.setPen(QPen(Qt::black, mm(0.25)));
                p.drawLine(QPointF(mPage.left() + w * 0.2, baseline),
                           QPointF(mPage.left() + w * 0.58, baseline));
                p.drawLine(QPointF(mPage.left() + w * 0.72, baseline), QPointF(mPage.right(), baseline));
            };
            signLine(lineH * 0.5, QStringLiteral("駕駛人簽名"));
            signLine(lineH * 3, QStringLiteral("管理人員簽名"));
        });
    }

    const QPaintDevice* mDevice;
    const DriverReportPrint& mPrint;
    const FleetDriverView& mView;
    const FleetDriverReport& mReport;
    double mDpi;
    QRectF mPage;
    QFont mBody, mSmall, mBold, mTitle, mSection;
    std::map<std::int64_t, std::pair<QString, bool>> mRecordRefs; // id: reference, verified
    std::vector<Block> mBlocks;
};
} // namespace

// The page layout is set before the painter begins so that the painter works on the A4 page with
// these margins.
int PaintDriverReport(QPagedPaintDevice& device, const DriverReportPrint& print) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    const double dpi = device.logicalDpiY();
    // The paint rectangle is taken at the device's dpi and placed at the origin, because a painter
    // on a paged device starts at the top-left of the printable area.
    const QRect paintRect = device.pageLayout().paintRectPixels(static_cast<int>(dpi));
    ReportLayout layout(print, &device, dpi, QRectF(0, 0, paintRect.width(), paintRect.height()));
    const int pages = layout.paint(painter, device);
    // Returns 0 when ending the painter fails, even if pages were painted.
    return painter.end() ? pages : 0;
}

int WriteDriverReportPdf(const QString& fileName, const DriverReportPrint& print) {
    QPdfWriter writer(fileName);
    // At 600 dpi, the millimetre and font measurements in the layout come out at that resolution.
    writer.setResolution(600);
    writer.setTitle(QStringLiteral("%1 %2 %3")
                        .arg(kDriverReportTitle, print.view.report.identity, print.view.report.name));
    writer.setCreator(QStringLiteral("Rovan-ZuvuDuvoreru"));
    return PaintDriverReport(writer, print);
}

bool PrintDriverReport(QWidget* parent, const DriverReportPrint& print) {
    // Painting counts as success only when at least one page was produced.
    return PrintOrSavePdf(
        parent,
        {QStringLiteral("找不到印表機，要將駕駛人報表存成 PDF 檔嗎 ?"),
         QStringLiteral("無法列印駕駛人報表 !"), kDriverReportTitle},
        [&print](QPrinter& printer) { return PaintDriverReport(printer, print) > 0; }, true);
}
