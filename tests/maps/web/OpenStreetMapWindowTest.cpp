// The OpenStreetMap window on the web engine, end to end: tiles from a server
// of the test on 127.0.0.1 (pointed at through the settings), the markers,
// labels and route that the page shows for a day, the program's User-Agent on
// the tile requests, the zoom kept between openings, and a map without tiles.
#include "LocalWebServer.h"
#include "MapWindowFixture.h"
#include "maps/MapTileSource.h"
#include "maps/ui/web/TfGPSDevExpressMap.h"
#include "settings/Tools.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QSet>
#include <QStatusBar>
#include <QWebEngineView>

namespace {
// One pixel of the map at zoom 13, in degrees (360 / (256 * 2^13) of longitude).
constexpr double kPixelDegrees = 0.0002;

class OpenStreetMapWindowTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        LoadSettings();
        ASSERT_TRUE(server.listen());
        WriteIniString(u"SET"_qs, QString::fromLatin1(kTileUrlKey),
                       server.address() + QStringLiteral("/tiles/{s}/{z}/{x}/{y}.png"));
        model = ModelOf(TestDays());
        window = std::make_unique<TfGPSDevExpressMap>();
        QObject::connect(window.get(), &WebMapWindow::DayDrawn, [this] { ++drawn; });
    }
    void TearDown() override {
        window.reset();
        ProgramFolderTest::TearDown();
    }
    // Opens the window on a day as the position tab does (without the modal loop).
    void open(const char* dayKey) {
        window->mModel = model;
        window->mGPSDay = QString::fromLatin1(dayKey);
        window->show();
    }

    LocalWebServer server;
    std::shared_ptr<const GpsModel> model;
    std::unique_ptr<TfGPSDevExpressMap> window;
    int drawn = 0;
};
} // namespace

TEST_F(OpenStreetMapWindowTest, WindowFrameAndControls) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GPS 定位資訊"));
    EXPECT_EQ(window->size(), QSize(1280, 710));
    EXPECT_EQ(window->StatusPanel0->text(), QStringLiteral("使用 OpenStreetMpas 無需設定 APIKey"));
    EXPECT_EQ(window->StatusPanel0->width(), 800);
    EXPECT_EQ(window->StatusPanel1->width(), 50);
    EXPECT_EQ(window->StatusBar1->height(), 28);
    EXPECT_EQ(window->P4Bottom->height(), 42);
    EXPECT_EQ(window->Label3->text(), QStringLiteral("每                  分鐘顯示點座標"));
    QStringList items;
    for (int i = 0; i < window->CB4Interval->count(); ++i)
        items << window->CB4Interval->itemText(i);
    EXPECT_EQ(items, (QStringList{u"1"_qs, u"5"_qs, u"10"_qs, u"15"_qs, u"20"_qs, u"30"_qs, u"60"_qs}));
    EXPECT_EQ(window->CB4Interval->currentText(), u"10"_qs);
    // The box lies over the label's blank gap: after "每", before "分鐘".
    const QRect label = window->Label3->geometry();
    const QRect box = window->CB4Interval->geometry();
    EXPECT_GT(box.left(), label.left());
    EXPECT_LT(box.right(),
              label.right() - window->Label3->fontMetrics().horizontalAdvance(u"分鐘顯示點座標"_qs));
    EXPECT_FALSE(window->mbShowMarker);
    EXPECT_FALSE(window->mbShowTrack);
    EXPECT_EQ(window->ZoomLevel(), 13);
    EXPECT_EQ(window->Centre(), (MapPoint{25.034076, 121.564461}));
    // The web engine starts at the first opening, not with the window.
    EXPECT_EQ(window->WebView, nullptr);
    EXPECT_EQ(window->P4Map->height() + window->P4Bottom->height() + window->StatusBar1->height(), 710);
}

TEST_F(OpenStreetMapWindowTest, DayOfMarkersLabelsAndOneLineOnTilesOfTheConfiguredServer) {
    open("20231015000000");
    ASSERT_TRUE(WaitDrawn(drawn, 1));
    // 59 minutes of 08 with a latitude but 08:45, and two of 09.
    QJsonObject state = PageState(*window);
    EXPECT_EQ(state[u"markers"_qs].toInt(), 60);
    // Interval 10: 08:00 08:10 08:20 08:40 08:50 09:00 (no fix at 08:30).
    EXPECT_EQ(state[u"labelled"_qs].toInt(), 6);
    EXPECT_EQ(state[u"hidden"_qs].toInt(), 54);
    EXPECT_EQ(state[u"labels"_qs].toArray().at(3).toString(), u"08:40"_qs);
    EXPECT_EQ(state[u"shownLabels"_qs].toInt(), 6);
    EXPECT_EQ(state[u"shownMarkerImages"_qs].toInt(), 6);
    EXPECT_EQ(state[u"routePoints"_qs].toInt(), 60); // gaps bridged
    EXPECT_EQ(state[u"routeColour"_qs].toString(), u"red"_qs);
    EXPECT_EQ(state[u"routeWeight"_qs].toInt(), 5);
    EXPECT_EQ(state[u"zoom"_qs].toInt(), 13);
    // The page places its map on whole pixels: within a pixel (about 0.0002
    // degrees at zoom 13) of the first fix.
    EXPECT_NEAR(state[u"centre"_qs].toArray().at(0).toDouble(), 25.0, kPixelDegrees);
    EXPECT_NEAR(state[u"centre"_qs].toArray().at(1).toDouble(), 121.5, kPixelDegrees);

    // Interval 1 labels every marker; 60 only each hour's minute 0.
    window->CB4Interval->setCurrentText(u"1"_qs);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return PageState(*window)[u"labelled"_qs].toInt() == 60; }, kPageWaitMs));
    window->CB4Interval->setCurrentText(u"60"_qs);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return PageState(*window)[u"labelled"_qs].toInt() == 2; }, kPageWaitMs));
    state = PageState(*window);
    EXPECT_EQ(state[u"hidden"_qs].toInt(), 58);
    EXPECT_EQ(state[u"routePoints"_qs].toInt(), 60);

    // Tiles came from the configured server, over its mirrors, naming the program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.tileRequests().empty(); }, kPageWaitMs));
    QSet<QString> mirrors;
    for (const LocalWebServer::Request& r : server.tileRequests()) {
        EXPECT_EQ(r.userAgent, MapUserAgent()) << r.path.toStdString();
        EXPECT_TRUE(r.path.contains(u"/13/"_qs)) << r.path.toStdString();
        mirrors.insert(r.path.section(QLatin1Char('/'), 2, 2));
    }
    EXPECT_TRUE(mirrors.subtract({u"a"_qs, u"b"_qs, u"c"_qs}).isEmpty());
    EXPECT_TRUE(MapUserAgent().startsWith(u"Rovan-ZuvuDuvoreru/1.0.1 "_qs));
}

TEST_F(OpenStreetMapWindowTest, ZoomKeptBetweenOpeningsAndADayWithoutFixesCentredOnZero) {
    open("20231015000000");
    ASSERT_TRUE(WaitDrawn(drawn, 1));
    PageValue(*window, u"vdrMap.setZoom(15)"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ZoomLevel() == 15; }, kPageWaitMs));
    window->hide();

    open("20231016000000");
    ASSERT_TRUE(WaitDrawn(drawn, 2));
    QJsonObject state = PageState(*window);
    EXPECT_EQ(state[u"zoom"_qs].toInt(), 15);
    EXPECT_EQ(state[u"markers"_qs].toInt(), 2);
    EXPECT_NEAR(state[u"centre"_qs].toArray().at(0).toDouble(), 24.15, kPixelDegrees);
    window->hide();

    open("20231017000000"); // no hour of this day
    ASSERT_TRUE(WaitDrawn(drawn, 3));
    state = PageState(*window);
    EXPECT_EQ(state[u"markers"_qs].toInt(), 0);
    EXPECT_EQ(state[u"routePoints"_qs].toInt(), 0);
    EXPECT_NEAR(state[u"centre"_qs].toArray().at(0).toDouble(), 0.0, kPixelDegrees);
    EXPECT_NEAR(state[u"centre"_qs].toArray().at(1).toDouble(), 0.0, kPixelDegrees);
    EXPECT_EQ(window->Centre(), (MapPoint{0.0, 0.0}));
}

TEST_F(OpenStreetMapWindowTest, WithoutTilesTheMarkersAndRouteStillShow) {
    server.close(); // nothing answers at the tile address
    open("20231015000000");
    ASSERT_TRUE(WaitDrawn(drawn, 1));
    const QJsonObject state = PageState(*window);
    EXPECT_EQ(state[u"markers"_qs].toInt(), 60);
    EXPECT_EQ(state[u"labelled"_qs].toInt(), 6);
    EXPECT_EQ(state[u"routePoints"_qs].toInt(), 60);
    EXPECT_TRUE(server.tileRequests().empty());
}
