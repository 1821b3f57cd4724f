// The driver window's timeline and the printed driver report: a busy driver's
// 31 days (1,000 changes in two vehicles, several stretches of four hours) drawn
// as the window draws it, goal 50 ms; and the report of those 31 days written
// as a PDF file, goal 1 s. The report's data are built in memory: the
// archive's query has its own benchmark.
#include "analysis/DriverActivityMarking.h"
#include "fleet/ui/DriverReport.h"
#include "fleet/ui/DriverTimelinePainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kDays = 31;
constexpr int kChanges = 1000;
const QString kDriver = QStringLiteral("A123456789王小明");

// Changes every 44 minutes or so, driving, stopping, standby and resting in
// turn, with a long drive now and then; the vehicle changes every other day.
std::vector<TimelineChange> busyTimeline(std::int64_t firstDay) {
    std::vector<VehicleActivity> vehicles{{QStringLiteral("KLA-5600"), {}, {}},
                                          {QStringLiteral("KLB-5601"), {}, {}}};
    const ArchiveTime start = firstDay * kArchiveSecondsPerDay;
    const std::uint8_t states[] = {kStateDriving, kStateStopped, kStateDriving,
                                   kStateStandby, kStateDriving, kStateResting};
    ArchiveTime at = start;
    for (int i = 0; i < kChanges; ++i) {
        TDriverInfo d;
        d.ActiveDate = FromArchiveTime(at);
        d.ActiveType = states[i % 6];
        d.szDriver = kDriver;
        VehicleActivity& v = vehicles[(at - start) / (2 * kArchiveSecondsPerDay) % 2];
        v.changes.push_back(d);
        v.records.push_back(1 + (at - start) / (7 * kArchiveSecondsPerDay));
        at += (i % 37 == 0 ? 200 : 44) * 60;
    }
    return DriverTimeline(kDriver.left(10), vehicles);
}

FleetDriverView busyView() {
    FleetDriverView view;
    FleetDriverReport& r = view.report;
    r.identity = kDriver.left(10);
    r.name = kDriver.mid(10);
    r.fromDay = ArchiveDay(ToArchiveTime(*DateTimeValue::fromParts(2021, 6, 1, 0, 0, 0)));
    r.toDay = r.fromDay + kDays - 1;
    r.timeline = busyTimeline(r.fromDay);
    for (int d = 0; d < kDays; ++d) {
        DriverDay day;
        day.day = r.fromDay + d;
        day.drivingSeconds = 6 * 3600 + d * 60;
        day.stoppedSeconds = 3600;
        day.standbySeconds = 1800;
        day.restSeconds = 86400 - day.drivingSeconds - day.stoppedSeconds - day.standbySeconds;
        day.longestContinuousDrivingSeconds = 3 * 3600 + d * 300;
        day.vehicles = {QStringLiteral("KLA-5600"), QStringLiteral("KLB-5601")};
        day.metres = 350000 + d * 1000;
        day.maxSpeed = 95 + d % 10;
        day.overLimitHalfSeconds = d * 40;
        day.records = {1 + d / 7};
        r.period.days.push_back(day);
    }
    for (const TimelineChange& t : r.timeline)
        if (t.change.ContinueDriving >= 4 * DateTimeValue::kMsPerHour)
            r.period.fourHours.push_back({ToArchiveTime(t.change.ActiveDate), t.vehicle,
                                          t.change.ContinueDriving / DateTimeValue::kMsPerSecond, t.record});
    for (int i = 1; i <= 5; ++i)
        r.records.push_back({i,
                             QByteArray(64, 'a'),
                             QStringLiteral("KLA-5600_202106%1.vdr").arg(i * 7, 2, 10, QLatin1Char('0')),
                             QStringLiteral("KLA-5600"),
                             QStringLiteral("Verification FAILED: -3"),
                             i % 2 == 0,
                             {},
                             {}});
    for (int m = 0; m < 600; ++m)
        view.report.period.overLimit.push_back(
            {r.fromDay * kArchiveSecondsPerDay + m * 4000, QStringLiteral("KLA-5600"), 10, 104});
    view.database = QStringLiteral("/home/user/.local/share/Rovan-ZuvuDuvoreru/fleet.sqlite");
    return view;
}

void BM_DriverTimelineDraw31Days1000Changes(benchmark::State& state) {
    const FleetDriverView view = busyView();
    QImage image(1000, 600, QImage::Format_RGB32);
    const QFont font(QStringLiteral("Noto Sans CJK TC"), 9);
    for (auto _ : state) {
        // What the window does for a new period: the bars, then a full paint.
        const DriverTimelineBars bars = MakeDriverTimelineBars(
            view.report.timeline, view.report.fromDay, view.report.toDay, view.report.period.overLimit);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintDriverTimeline(painter, DriverTimelineGeometry(QRectF(0, 0, 1000, 600), kDays, font, 17, &image),
                            bars, font);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["changes"] = static_cast<double>(view.report.timeline.size());
    state.counters["fourHours"] = static_cast<double>(view.report.period.fourHours.size());
}
BENCHMARK(BM_DriverTimelineDraw31Days1000Changes)->Unit(benchmark::kMillisecond);

void BM_DriverReportPdf31Days(benchmark::State& state) {
    const FleetDriverView view = busyView();
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state)
        pages = WriteDriverReportPdf(dir.path() + QStringLiteral("/report.pdf"),
                                     {view, QDateTime::currentDateTime()});
    state.counters["pages"] = pages;
}
BENCHMARK(BM_DriverReportPdf31Days)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
