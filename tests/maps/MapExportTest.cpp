// The export tool's "map" key: one object per position day with the centre,
// the markers (visible at interval 10, with their info-window text), the
// Google route's segments and the OpenStreetMap line.
#include "analysis/GpsDecoder.h"
#include "fixtures/GpsBuilder.h"
#include "fixtures/VdrFileBuilder.h"
#include "maps/MapDay.h"
#include "tests/support/ExportOf.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// The position record's scales: whole millionths of a degree of latitude and
// hundred-thousandths of longitude.
double latitude(long long digits) {
    return static_cast<double>(digits) * 0.000001;
}
double longitude(long long digits) {
    return static_cast<double>(digits) * 0.00001;
}
} // namespace

TEST(MapExport, OneObjectPerPositionDayFromTheWindowsMapData) {
    const QByteArray block =
        GpsBuilder()
            .hour(2023, 10, 15, 8)
            .rawMinute(0, {0x12, 0x15, 0x64, 0x46, 0x25, 0x03, 0x39, 0x64, 0x00, 0x35, 0x3C}) // 60 km/h
            .fix(1, 25.034, 121.565, 36, 41)
            .noFix(2, 50)
            .fix(10, 25.1, 121.6, 40, 90)
            .rawHour({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) // day 1899/12/30, matching no hour
            .fix(0, 24.0, 120.0, 1, 1)
            .hour(2023, 10, 14, 23) // no fix at all
            .bytes();
    const QJsonArray map =
        ExportOf({"map"}, VdrFileBuilder().add(kBlockGpsPositions, block)).value("map").toArray();
    ASSERT_EQ(map.size(), 3);

    for (int i : {0, 1}) {
        const QJsonObject empty = map[i].toObject();
        EXPECT_EQ(empty.value("day").toString(), i == 0 ? u"1899/12/30"_qs : u"2023/10/14"_qs);
        EXPECT_EQ(empty.value("centre").toArray(), QJsonArray({0, 0}));
        EXPECT_EQ(empty.value("markers").toArray(), QJsonArray());
        EXPECT_EQ(empty.value("segments").toArray(), QJsonArray());
        EXPECT_EQ(empty.value("polyline").toArray(), QJsonArray());
    }

    const QJsonObject day = map[2].toObject();
    EXPECT_EQ(day.value("day").toString(), u"2023/10/15"_qs);
    // Numbers read back as the model's doubles exactly.
    const QJsonArray centre = day.value("centre").toArray();
    EXPECT_EQ(centre[0].toDouble(), latitude(25033964));
    EXPECT_EQ(centre[1].toDouble(), longitude(12156446));

    const QJsonArray markers = day.value("markers").toArray();
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[0].toArray(),
              QJsonArray({"08:00", latitude(25033964), longitude(12156446), true,
                          "<b> 2023/10/15 08:00 <br> 25.033964N,121.564460E <br> 60 km/h, 35 M <br></b>"}));
    EXPECT_EQ(markers[1].toArray(),
              QJsonArray({"08:01", latitude(25034000), longitude(12156500), false,
                          "<b> 2023/10/15 08:01 <br> 25.034000N,121.565000E <br> 41 km/h, 36 M <br></b>"}));
    EXPECT_EQ(markers[2].toArray()[0].toString(), u"08:10"_qs);
    EXPECT_TRUE(markers[2].toArray()[3].toBool());

    // One segment: 08:00 to 08:01, at 08:00's 60 km/h; 08:02 has no fix.
    EXPECT_EQ(day.value("segments").toArray(),
              QJsonArray({QJsonArray({latitude(25033964), longitude(12156446), latitude(25034000),
                                      longitude(12156500), "#ff8000"})}));
    // The line bridges 08:02 to 08:09.
    EXPECT_EQ(day.value("polyline").toArray(),
              QJsonArray({QJsonArray({latitude(25033964), longitude(12156446)}),
                          QJsonArray({latitude(25034000), longitude(12156500)}),
                          QJsonArray({latitude(25100000), longitude(12160000)})}));
}

// A day of more hour records than the export writes in one piece (the same
// hours downloaded again and again) is the day the map windows draw: its
// centre found in a later part, every marker with its info text, the route
// pieces and the line, in the day's order.
TEST(MapExport, ADayOfManyHourRecordsIsTheWindowsDay) {
    GpsBuilder gps;
    for (int copy = 0; copy < 4; ++copy)
        for (int h = 0; h < 24; ++h) {
            gps.hour(2023, 10, 15, h);
            if (copy < 2 || (copy == 2 && h < 2)) continue; // the first 50 records have no fix
            for (int m = copy; m < 60; m += 7 - copy) {
                gps.fix(m, 25.0 + h * 0.01 + m * 0.0001, 121.5 + copy * 0.001, m, (h * 13 + m) % 120);
                if (m + 1 < 60) gps.fix(m + 1, 25.0 + h * 0.01 + m * 0.0001, 121.6, m, 30);
            }
        }
    const QByteArray block = gps.bytes();
    const QJsonArray map =
        ExportOf({"map"}, VdrFileBuilder().add(kBlockGpsPositions, block)).value("map").toArray();
    ASSERT_EQ(map.size(), 1);
    const QJsonObject day = map[0].toObject();

    const auto model = DecodeGpsRecord(Bytes(reinterpret_cast<const std::uint8_t*>(block.constData()),
                                             static_cast<std::size_t>(block.size())));
    const MapDay windows(*model, u"20231015000000");
    ASSERT_EQ(windows.hours().size(), 96u);
    EXPECT_EQ(day.value("day").toString(), u"2023/10/15"_qs);
    EXPECT_EQ(day.value("centre").toArray(),
              QJsonArray({windows.centre().latitude, windows.centre().longitude}));
    QJsonArray markers, segments, polyline;
    for (const MapMarker& m : windows.markers(10))
        markers.append(
            QJsonArray({m.label, m.point.latitude, m.point.longitude, m.visible,
                        windows.infoWindowText(m.hour, m.minute, m.point.latitude, m.point.longitude)}));
    for (const MapSegment& s : windows.segments())
        segments.append(
            QJsonArray({s.from.latitude, s.from.longitude, s.to.latitude, s.to.longitude, s.colour}));
    for (const MapPoint& p : windows.polyline())
        polyline.append(QJsonArray({p.latitude, p.longitude}));
    ASSERT_GT(segments.size(), 100);
    EXPECT_EQ(day.value("markers").toArray(), markers);
    EXPECT_EQ(day.value("segments").toArray(), segments);
    EXPECT_EQ(day.value("polyline").toArray(), polyline);
}
