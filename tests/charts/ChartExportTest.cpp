// The export tool's chart keys: "speedAll" holds, for every item of the
// whole-day chart's day box, the title, point count and time axis that the
// chart draws; "gpsSpeed" the title and point count of every position day.
#include "tests/charts/ChartFixtures.h"
#include "tests/support/ExportOf.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {
QJsonArray keyOf(const QString& key, const VdrFileBuilder& file) {
    return ExportOf({key}, file).value(key).toArray();
}
} // namespace

TEST(ChartExport, SpeedAllDescribesEveryDayItem) {
    const VdrFileBuilder file = VdrFileBuilder().add(
        kBlockDetailedSpeed, SpeedBuilder()
                                 .minute(2021, 6, 7, 8, 0, 0, SpeedBuilder::Constant(100))
                                 .minute(2021, 6, 7, 8, 1, 0, SpeedBuilder::Constant(100))
                                 .minute(2021, 6, 8, 9, 0, 0, SpeedBuilder::Constant(50))
                                 .bytes());
    const QJsonArray all = keyOf(QStringLiteral("speedAll"), file);
    ASSERT_EQ(all.size(), 3);
    // 25 h 1 min / 60 is about 25 min: 30-minute labels. 24,000 + 6,000 speed units of half a second: 4166.7
    // m.
    EXPECT_EQ(all[0].toObject(),
              QJsonObject(
                  {{"day", "全部"},
                   {"title", QJsonArray({"行車速度圖 (2021/06/07 08:00:00-2021/06/08 09:01:00)",
                                         "車牌號碼：未知車牌  行車距離：4.17(公里)"})},
                   {"points", 360},
                   {"axis", QJsonArray({"2021/06/07 08:00:00", "2021/06/08 09:01:00", 30, "mm/dd hh:nn"})}}));
    // A day on its showing tab: hourly labels.
    EXPECT_EQ(all[1].toObject(),
              QJsonObject(
                  {{"day", "2021/06/07"},
                   {"title", QJsonArray({"行車速度圖 (2021/06/07 00:00:00-2021/06/08 00:00:00)",
                                         "車牌號碼：未知車牌  行車距離：3.33(公里)"})},
                   {"points", 240},
                   {"axis", QJsonArray({"2021/06/07 00:00:00", "2021/06/08 00:00:00", 60, "mm/dd hh:nn"})}}));
    EXPECT_EQ(all[2].toObject().value("points").toInt(), 120);
    EXPECT_EQ(all[2].toObject().value("title").toArray().at(1).toString(),
              QStringLiteral("車牌號碼：未知車牌  行車距離：0.83(公里)"));
}

TEST(ChartExport, SpeedAllOfAOneMinuteRecordDrawsNothing) {
    const QJsonArray all =
        keyOf(QStringLiteral("speedAll"),
              VdrFileBuilder().add(kBlockDetailedSpeed, SpeedBuilder().minute(2021, 6, 7, 8, 0).bytes()));
    ASSERT_EQ(all.size(), 2);
    for (const QJsonValue& v : all) {
        EXPECT_EQ(v.toObject().value("title").toArray(), QJsonArray());
        EXPECT_EQ(v.toObject().value("points").toInt(-1), 0);
        EXPECT_TRUE(v.toObject().value("axis").isNull());
    }
    EXPECT_EQ(all[0].toObject().value("day").toString(), QStringLiteral("全部"));
}

TEST(ChartExport, GpsSpeedDescribesEveryPositionDay) {
    GpsBuilder b;
    b.hour(At(2023, 10, 15, 8, 0)).hour(At(2023, 10, 14, 23, 0)).hour(At(2023, 10, 15, 9, 0));
    const QJsonArray days =
        keyOf(QStringLiteral("gpsSpeed"), VdrFileBuilder().add(kBlockGpsPositions, b.bytes()));
    EXPECT_EQ(
        days,
        QJsonArray({QJsonObject({{"day", "2023/10/14"},
                                 {"title", QJsonArray({"GPS 行車速度圖 (2023/10/14)", "車牌號碼：未知車牌"})},
                                 {"points", 60}}),
                    QJsonObject({{"day", "2023/10/15"},
                                 {"title", QJsonArray({"GPS 行車速度圖 (2023/10/15)", "車牌號碼：未知車牌"})},
                                 {"points", 120}})}));
    EXPECT_EQ(keyOf(QStringLiteral("gpsSpeed"), VdrFileBuilder()), QJsonArray());
}
