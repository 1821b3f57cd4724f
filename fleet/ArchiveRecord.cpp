#include "fleet/ArchiveRecord.h"

#include "analysis/RecordModels.h"
#include "charts/SpeedSeries.h"
#include "recordfile/TVDR.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <tuple>

namespace {
constexpr std::int64_t kEpochMs = DateTimeValue::kUnixEpochDays * DateTimeValue::kMsPerDay;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

QString trimmedIdentity(const QString& driverText) {
    QString id = driverText.left(10);
    while (!id.isEmpty() && (id.back() == QLatin1Char(' ') || id.back() == QChar(0)))
        id.chop(1);
    return id;
}

// Sorts the rows by their key and keeps the first row (in the given order) of
// each key.
template <typename Row, typename Key> void sortKeepFirst(std::vector<Row>& rows, Key key) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a) < key(b); });
    rows.erase(
        std::unique(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a) == key(b); }),
        rows.end());
}

template <typename Row, typename Time>
void addSpan(std::vector<ArchiveBlockSpan>& spans, int code, const std::vector<Row>& rows, Time time) {
    if (rows.empty()) return;
    ArchiveBlockSpan s{code, time(rows.front()), time(rows.front()), static_cast<int>(rows.size())};
    for (const Row& r : rows) {
        s.first = std::min(s.first, time(r));
        s.last = std::max(s.last, time(r));
    }
    spans.push_back(s);
}
} // namespace

ArchiveTime ToArchiveTime(const DateTimeValue& t) {
    return floorDiv(t.milliseconds() - kEpochMs, DateTimeValue::kMsPerSecond);
}

DateTimeValue FromArchiveTime(ArchiveTime t) {
    return DateTimeValue::fromMilliseconds(t * DateTimeValue::kMsPerSecond + kEpochMs);
}

std::int64_t ArchiveDay(ArchiveTime t) {
    return floorDiv(t, kArchiveSecondsPerDay);
}

QString ArchiveTimeText(ArchiveTime t) {
    const DateTimeValue v = FromArchiveTime(t);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", v.year(), v.month(), v.day(), v.hour(),
                             v.minute(), v.second());
}

QString ArchiveDayText(ArchiveTime t) {
    return ArchiveTimeText(t).left(10);
}

std::optional<std::int64_t> ArchiveDayFromText(const QString& text) {
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return std::nullopt;
    bool okY = false, okM = false, okD = false;
    const int y = text.left(4).toInt(&okY);
    const int m = text.mid(5, 2).toInt(&okM);
    const int d = text.mid(8, 2).toInt(&okD);
    if (!okY || !okM || !okD) return std::nullopt;
    const std::optional<DateTimeValue> v = DateTimeValue::fromParts(y, m, d, 0, 0, 0);
    if (!v) return std::nullopt;
    return ArchiveDay(ToArchiveTime(*v));
}

QByteArray ArchiveSha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<ArchiveRecord> DecodeArchiveRecord(const QByteArray& bytes, const QString& fileName,
                                                 const ArchiveVerification& verification) {
    TVDR vdr;
    {
        auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(bytes.size()));
        std::memcpy(copy.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (!vdr.LoadBytes(std::move(copy), static_cast<std::size_t>(bytes.size()))) return std::nullopt;
    }
    if (verification.ok) vdr.ExcludeSignatureBlock();
    RecordModels models;
    models.AnalyseAll(vdr);
    vdr.ReleaseTable();

    ArchiveRecord r;
    r.sha256 = ArchiveSha256(bytes);
    r.fileName = fileName;
    r.bytes = bytes;
    r.verification = verification;
    r.plate = models.mszVechileID();

    // Driver activity, in block order; seq counts the changes of one second.
    const std::vector<TDriverInfo>& changes = models.gmDI();
    r.changes.reserve(changes.size());
    for (const TDriverInfo& c : changes) {
        ArchiveChange a;
        a.at = ToArchiveTime(c.ActiveDate);
        a.driverText = c.szDriver;
        a.identity = trimmedIdentity(c.szDriver);
        a.activity = c.ActiveType;
        r.changes.push_back(std::move(a));
    }
    std::stable_sort(r.changes.begin(), r.changes.end(),
                     [](const ArchiveChange& a, const ArchiveChange& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < r.changes.size(); ++i)
        if (r.changes[i].at == r.changes[i - 1].at) r.changes[i].seq = r.changes[i - 1].seq + 1;

    // Speed minutes: the first record of a time stands for it, as in the charts.
    const SpeedModel& speed = models.mszSpeedList();
    r.speed.reserve(static_cast<std::size_t>(speed.count()));
    for (int i = 0; i < speed.count(); ++i) {
        ArchiveSpeedMinute m;
        m.minute = ToArchiveTime(speed.time(i));
        const Bytes samples = speed.minuteSamples(i);
        const std::size_t n = std::min<std::size_t>(samples.size(), kArchiveSpeedSamples);
        std::copy_n(samples.begin(), n, m.speeds.begin());
        m.metres =
            std::accumulate(m.speeds.begin(), m.speeds.end(), 0) * SpeedSeries::kMetresPerHalfSecondKmh;
        r.speed.push_back(m);
    }
    sortKeepFirst(r.speed, [](const ArchiveSpeedMinute& m) { return m.minute; });

    // Positions: minute m of an hour lies m minutes after its start. A minute
    // with nothing in it (no fix, no speed, no altitude) says nothing.
    const GpsModel& gps = models.mGPSHour();
    for (int h = 0; h < gps.hourCount(); ++h) {
        const DateTimeValue start = gps.startTime(h);
        if (start.isZero()) continue;
        const ArchiveTime at = ToArchiveTime(start);
        for (int m = 0; m < GpsLayout::kMinutesPerHour; ++m) {
            const TGPSMinute g = gps.minute(h, m);
            if (g.Latitude == 0.0 && g.Longitude == 0.0 && g.Speed == 0 && g.Altitude == 0) continue;
            r.positions.push_back({at + 60 * m, g.Latitude, g.Longitude, g.Speed, g.Altitude});
        }
    }
    sortKeepFirst(r.positions, [](const ArchivePosition& p) { return p.minute; });

    for (const EventFaultRow& e : models.eventRows()) {
        ArchiveEvent a;
        a.event = e.bEvent;
        a.code = e.u8Code;
        a.start = ToArchiveTime(e.start);
        if (e.end) a.end = ToArchiveTime(*e.end);
        a.count = e.nCount;
        r.events.push_back(a);
    }
    sortKeepFirst(r.events, [](const ArchiveEvent& e) { return std::tuple(e.start, e.event, e.code); });

    for (const TControlInfo& c : models.mControlInfo())
        r.controls.push_back({ToArchiveTime(c.ActiveDate), c.u8ControlType});
    sortKeepFirst(r.controls, [](const ArchiveControl& c) { return std::tuple(c.at, c.code); });

    const auto changeAt = [](const ArchiveChange& c) { return c.at; };
    addSpan(r.spans, kBlockDriverActivity, r.changes, changeAt);
    addSpan(r.spans, kBlockDetailedSpeed, r.speed, [](const ArchiveSpeedMinute& m) { return m.minute; });
    addSpan(r.spans, kBlockGpsPositions, r.positions, [](const ArchivePosition& p) { return p.minute; });
    addSpan(r.spans, kBlockEventsAndFaults, r.events, [](const ArchiveEvent& e) { return e.start; });
    addSpan(r.spans, kBlockControlLog, r.controls, [](const ArchiveControl& c) { return c.at; });
    return r;
}
