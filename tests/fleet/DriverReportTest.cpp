// The printed driver report read back: pdftotext finds the page header with the
// driver, the period and "第 n 頁，共 m 頁" on every page, the footer, each
// day's row in hours and minutes with its unverified records marked, the
// records and the lines to sign; pdftoppm finds the timeline drawn. VdrFleet
// report writes the same pages, and the driver window prints them the charts'
// way (no printer: a PDF file, after the question).
#include "FleetArchiveFixture.h"

#include "charts/ui/PrintPath.h"
#include "fleet/ui/DriverReport.h"
#include "fleet/ui/DriverTimelinePainter.h"
#include "fleet/ui/FleetDriverWindow.h"
#include "tests/shell/ModalScript.h"

#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Text as pdftotext gives it is compared in compatibility form: the CJK faces
// map some ideographs to their radical forms (人 to ⼈) and the full-width
// punctuation compares with its narrow form.
QString plain(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC);
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of the PDF as pdftotext -layout reads them.
QStringList pagesOf(const QString& pdf) {
    QStringList pages =
        plain(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}))
            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

int pdfPageCount(const QString& pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Pixels of the driving colour in the upper half of page 1, rendered at 50 dpi.
int drivingPixels(const QString& pdf, const QString& folder) {
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"),
         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         pdf, folder + QStringLiteral("/page")});
    const QImage page(folder + QStringLiteral("/page.png"));
    EXPECT_FALSE(page.isNull());
    int count = 0;
    for (int y = 0; y < page.height() / 2; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - kTimelineDriving.red()) + std::abs(c.green() - kTimelineDriving.green()) +
                    std::abs(c.blue() - kTimelineDriving.blue()) <
                40)
                ++count;
        }
    return count;
}

const QDateTime kPrintedAt(QDate(2021, 8, 2), QTime(9, 30, 15));
} // namespace

class DriverReport : public FleetArchiveTest {
  protected:
    void SetUp() override {
        FleetArchiveTest::SetUp();
        importAll();
        QString error;
        ASSERT_TRUE(db.open(database, &error)) << error.toStdString();
    }
    FleetDriverView viewOf(const QString& from, const QString& to) {
        const std::optional<FleetDriverView> v =
            FleetDriverViewOf(db, DemoFleetDriver(0), ArchiveDayFromText(from), ArchiveDayFromText(to), 90);
        EXPECT_TRUE(v.has_value());
        return v.value_or(FleetDriverView{});
    }
    // Four drivers for two vehicles: driver 0 drives every week of the three.
    DemoFleetOptions options() const override {
        DemoFleetOptions o = FleetArchiveTest::options();
        o.drivers = 4;
        return o;
    }
    QString pdf(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    FleetDatabase db;
};

TEST_F(DriverReport, PagesReadBackWithHeaderRowsRecordsAndSignatureLines) {
    const FleetDriverView view = viewOf(QStringLiteral("2021-06-07"), QStringLiteral("2021-06-27"));
    ASSERT_EQ(view.report.period.days.size(), 21u);
    const int pages = WriteDriverReportPdf(pdf(QStringLiteral("r.pdf")), {view, kPrintedAt});
    ASSERT_GE(pages, 2);
    EXPECT_EQ(pdfPageCount(pdf(QStringLiteral("r.pdf"))), pages);

    const QStringList text = pagesOf(pdf(QStringLiteral("r.pdf")));
    ASSERT_EQ(text.size(), pages);
    for (int n = 0; n < pages; ++n) {
        const QString& page = text[n];
        EXPECT_TRUE(page.contains(plain(QStringLiteral("第 %1 頁，共 %2 頁").arg(n + 1).arg(pages)))) << n;
        EXPECT_TRUE(page.contains(
            plain(QStringLiteral("駕駛人：%1 %2").arg(DemoFleetDriver(0), DemoFleetDriverName(0)))))
            << n;
        EXPECT_TRUE(page.contains(plain(QStringLiteral("期間：2021-06-07 至 2021-06-27")))) << n;
        EXPECT_TRUE(page.contains(plain(QStringLiteral("列印時間：2021-08-02 09:30:15")))) << n;
        EXPECT_TRUE(page.contains(plain(QStringLiteral("資料庫：") + database.left(20)))) << n;
    }
    const QString all = text.join(QLatin1Char('\n'));
    // Each day's row: the day, then driving, stopped, standby and rest in
    // hours and minutes, and the records it stands on, marked as unverified.
    for (const DriverDay& d : view.report.period.days) {
        const QString row =
            QStringLiteral("%1\\s+%2\\s+%3\\s+%4\\s+%5\\s+%6\\s+[^\\n]*R\\d\\(未驗證\\)")
                .arg(ArchiveDayText(d.day * kArchiveSecondsPerDay), HoursMinutesText(d.drivingSeconds),
                     HoursMinutesText(d.stoppedSeconds), HoursMinutesText(d.standbySeconds),
                     HoursMinutesText(d.restSeconds), HoursMinutesText(d.longestContinuousDrivingSeconds));
        EXPECT_TRUE(all.contains(QRegularExpression(plain(row)))) << row.toStdString();
    }
    for (const FleetRecordInfo& r : view.report.records)
        EXPECT_TRUE(all.contains(r.fileName)) << r.fileName.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Verification FAILED")));
    EXPECT_TRUE(all.contains(plain(QStringLiteral("有資料天數：21 天"))));
    // The lines to sign close the last page.
    EXPECT_TRUE(text.last().contains(plain(QStringLiteral("駕駛人簽名"))));
    EXPECT_TRUE(text.last().contains(plain(QStringLiteral("管理人員簽名"))));
    EXPECT_EQ(text.last().count(plain(QStringLiteral("日期："))), 2);
}

TEST_F(DriverReport, TimelineIsDrawnOnTheFirstPage) {
    const struct {
        QString from, to;
        bool drawn;
    } cases[] = {
        {QStringLiteral("2021-06-07"), QStringLiteral("2021-06-27"), true},
        {QStringLiteral("2020-01-01"), QStringLiteral("2020-01-28"), false}, // no data: an empty grid
    };
    for (const auto& c : cases) {
        const QString file = pdf(c.from + QStringLiteral(".pdf"));
        ASSERT_GT(WriteDriverReportPdf(file, {viewOf(c.from, c.to), kPrintedAt}), 0);
        const int pixels = drivingPixels(file, dir.path());
        if (c.drawn)
            EXPECT_GT(pixels, 300) << c.from.toStdString();
        else
            EXPECT_EQ(pixels, 0) << c.from.toStdString();
    }
}

TEST_F(DriverReport, VdrFleetReportWritesTheSamePages) {
    const FleetDriverView view = viewOf(QStringLiteral("2021-06-07"), QStringLiteral("2021-06-27"));
    ASSERT_GT(WriteDriverReportPdf(pdf(QStringLiteral("window.pdf")), {view, kPrintedAt}), 0);
    const QString tool = QStringLiteral(VDRFLEET_PROGRAM);
    const struct {
        QStringList args;
        int exit;
    } cases[] = {
        {{QStringLiteral("report"), QStringLiteral("--db"), database, DemoFleetDriver(0),
          QStringLiteral("--from"), QStringLiteral("2021-06-07"), QStringLiteral("--to"),
          QStringLiteral("2021-06-27"), QStringLiteral("--pdf"), pdf(QStringLiteral("tool.pdf"))},
         0},
        {{QStringLiteral("report"), QStringLiteral("--db"), database, QStringLiteral("Z000000000"),
          QStringLiteral("--pdf"), pdf(QStringLiteral("none.pdf"))},
         1},
        {{QStringLiteral("report"), QStringLiteral("--db"), database, DemoFleetDriver(0)}, 2},
        {{QStringLiteral("report"), QStringLiteral("--db"), database, DemoFleetDriver(0),
          QStringLiteral("--from"), QStringLiteral("7 June"), QStringLiteral("--pdf"),
          pdf(QStringLiteral("none.pdf"))},
         2},
        {{QStringLiteral("report"), QStringLiteral("--db"),
          QStringLiteral("postgresql://nobody@127.0.0.1:1/none"), DemoFleetDriver(0), QStringLiteral("--pdf"),
          pdf(QStringLiteral("none.pdf"))},
         3},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(tool, c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exit)
            << c.args.join(QLatin1Char(' ')).toStdString() << p.readAllStandardError().toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf(QStringLiteral("none.pdf"))));
    // The same pages but for the time of printing.
    const QRegularExpression printedAt(QStringLiteral("列印時間：[^\\n]*"));
    QStringList fromTool = pagesOf(pdf(QStringLiteral("tool.pdf")));
    QStringList fromWindow = pagesOf(pdf(QStringLiteral("window.pdf")));
    ASSERT_EQ(fromTool.size(), fromWindow.size());
    for (QString& page : fromTool)
        page.remove(QRegularExpression(plain(printedAt.pattern())));
    for (QString& page : fromWindow)
        page.remove(QRegularExpression(plain(printedAt.pattern())));
    EXPECT_EQ(fromTool, fromWindow);
}

TEST_F(DriverReport, DriverWindowPrintsAsTheChartsDoWithoutAPrinter) {
    FleetDriverWindow w;
    QString error;
    ASSERT_TRUE(w.SetDatabase(database, &error));
    ASSERT_TRUE(w.ShowDriver(DemoFleetDriver(0)));
    const QString file = pdf(QStringLiteral("printed"));
    SetPrintersIgnored(true);
    SetPrintPdfFileChooser([&] { return file; });
    for (const bool yes : {false, true}) {
        ModalScript script;
        script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
        script.start();
        QTest::mouseClick(w.B4Print, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 10000));
        EXPECT_EQ(script.messages().value(0),
                  QStringLiteral("information:找不到印表機，要將駕駛人報表存成 PDF 檔嗎 ?"));
        EXPECT_EQ(QFile::exists(file + QStringLiteral(".pdf")), yes);
    }
    SetPrintersIgnored(false);
    SetPrintPdfFileChooser({});
    const QStringList pages = pagesOf(file + QStringLiteral(".pdf"));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages[0].contains(plain(QStringLiteral("駕駛人：%1").arg(DemoFleetDriver(0)))));
}
