// Printing the speed charts without a printer: after the question the chart
// goes into a landscape PDF file whose text holds the chart's title lines; the
// minute chart leaves its tags out; No writes nothing.
#include "charts/ui/GpsSpeedChart.h"
#include "charts/ui/MinuteSpeedChart.h"
#include "charts/ui/SpeedAllChart.h"
#include "tests/charts/ChartFixtures.h"
#include "tests/charts/ChartWidgetTest.h"
#include "tests/shell/ModalScript.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const DateTimeValue k8 = At(2021, 6, 7, 8, 0);

// Compatibility forms folded and runs of blanks made one, as text extraction gives them.
QString folded(const QString& s) {
    return s.normalized(QString::NormalizationForm_KC).simplified();
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ChartPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("chart.pdf"));
        SpeedChartWidget::SetPrintersIgnored(true);
        SpeedChartWidget::SetPdfFileChooser([this] {
            if (onChoose) onChoose();
            return pdf;
        });
    }
    void TearDown() override {
        SpeedChartWidget::SetPrintersIgnored(false);
        SpeedChartWidget::SetPdfFileChooser({});
    }
    // Answers the question and the PDF offer, prints, and gives the file's text.
    QString printed(const std::function<bool()>& print, QStringList* asked = nullptr) {
        ModalScript script;
        script.answer(QMessageBox::Yes).answer(QMessageBox::Yes);
        script.start();
        EXPECT_TRUE(print());
        EXPECT_TRUE(script.done());
        EXPECT_TRUE(script.unexpected().isEmpty())
            << script.unexpected().join(QLatin1Char('|')).toStdString();
        if (asked) *asked = script.messages();
        EXPECT_TRUE(QFile::exists(pdf));
        // The file may map a glyph such as 行 to its radical form (U+2F8F),
        // which reads the same; folded() takes it back.
        return folded(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    }
    bool landscape() const {
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
        return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
    }

    QTemporaryDir dir;
    QString pdf;
    std::function<void()> onChoose;
};
} // namespace

TEST_F(ChartPrintTest, MinuteChartPrintsItsTitleWithoutTags) {
    MinuteSpeedChart chart;
    chart.setTestCentre(true);
    chart.setSpeedModel(SpeedOf(SpeedBuilder().minute(k8, SpeedBuilder::Ramp(0))));
    const std::vector<TDriverInfo> drivers{Change(k8 + 1000, QStringLiteral("A123456789王小明"), '1')};
    chart.setDrivers(&drivers);
    chart.setPlate(QStringLiteral("ABC-1234"));
    ShowChart(chart);
    chart.TV4SpeedClick({true, true, QStringLiteral("2021/06/07 08:00:00"), QStringLiteral("root")});
    ASSERT_EQ(chart.TC4SpeedAfterDraw().size(), 1u);
    bool tagsWhilePrinting = true;
    onChoose = [&] { tagsWhilePrinting = chart.mbSpeedPrint() && !chart.TC4SpeedAfterDraw().empty(); };

    QStringList asked;
    const QString text = printed([&] { return chart.TB4SpeedPrintClick(); }, &asked);
    EXPECT_TRUE(text.contains(folded("行車速度圖(2021/06/07 08:00:00)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(folded("車牌號碼：ABC-1234"))) << text.toStdString();
    EXPECT_FALSE(text.contains(folded("王小明"))) << text.toStdString();
    EXPECT_FALSE(tagsWhilePrinting);
    EXPECT_FALSE(chart.mbSpeedPrint());
    EXPECT_EQ(chart.TC4SpeedAfterDraw().size(), 1u);
    EXPECT_TRUE(landscape());
    ASSERT_GE(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("information:確定列印畫面顯示的行車速度圖 ?"));
}

TEST_F(ChartPrintTest, WholeDayChartPrintsItsTitle) {
    SpeedAllChart chart;
    chart.setSpeedModel(SpeedOf(SpeedBuilder()
                                    .minute(k8, SpeedBuilder::Constant(100))
                                    .minute(k8 + 60000, SpeedBuilder::Constant(100))));
    chart.setPlate(QStringLiteral("ABC-1234"));
    ShowChart(chart);
    chart.CB4SpeedAllDateChange(QStringLiteral("全部"));
    const QString text =
        printed([&] { return chart.PrintChart(QStringLiteral("確定列印畫面顯示的行車速度圖 ?")); });
    EXPECT_TRUE(text.contains(folded("行車速度圖 (2021/06/07 08:00:00-2021/06/07 08:02:00)")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(folded("車牌號碼：ABC-1234  行車距離：3.33(公里)"))) << text.toStdString();
    EXPECT_TRUE(landscape());
}

TEST_F(ChartPrintTest, PositionChartPrintsItsTitle) {
    GpsSpeedChart chart;
    GpsBuilder b;
    b.hour(At(2023, 10, 15, 8, 0)).fix(0, 25.0, 121.5, 10, 40);
    chart.setGpsModel(GpsOf(b));
    chart.setPlate(QStringLiteral("ABC-1234"));
    ShowChart(chart, 1228, 560);
    chart.CB4GPSDateChange(QStringLiteral("2023/10/15"));
    QStringList asked;
    const QString text = printed([&] { return chart.TB4SpeedPrintClick(); }, &asked);
    EXPECT_TRUE(text.contains(folded("GPS 行車速度圖 (2023/10/15)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(folded("車牌號碼：ABC-1234"))) << text.toStdString();
    EXPECT_TRUE(landscape());
    ASSERT_GE(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("information:確定列印畫面顯示的 GPS 行車速度圖 ?"));
}

TEST_F(ChartPrintTest, AnsweringNoWritesNothing) {
    GpsSpeedChart chart;
    chart.setGpsModel(GpsOf(GpsBuilder().hour(At(2023, 10, 15, 8, 0))));
    chart.CB4GPSDateChange(QStringLiteral("2023/10/15"));
    for (int declined = 0; declined < 2; ++declined) {
        ModalScript script;
        if (declined == 1) script.answer(QMessageBox::Yes);
        script.answer(QMessageBox::No);
        script.start();
        EXPECT_FALSE(chart.TB4SpeedPrintClick());
        EXPECT_TRUE(script.done());
        EXPECT_FALSE(QFile::exists(pdf));
    }
}
