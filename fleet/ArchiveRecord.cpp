#include "fleet/ArchiveRecord.h"

#include "analysis/GpsLayout.h"
#include "analysis/RecordModels.h"
#include "charts/SpeedSeries.h"
#include "recordfile/TVDR.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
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

ArchiveTime ArchiveHourOf(ArchiveTime t) {
    return floorDiv(t, 3600) * 3600;
}

QByteArray PackSpeedHour(ArchiveTime hour, const std::vector<ArchiveSpeedMinute>& minutes) {
    QByteArray out(static_cast<qsizetype>(minutes.size()) * kArchiveSpeedEntryBytes, Qt::Uninitialized);
    char* p = out.data();
    for (const ArchiveSpeedMinute& m : minutes) {
        qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(m.minute - hour), p);
        p[2] = m.verified ? 1 : 0;
        p[3] = 0;
        qToLittleEndian<std::uint32_t>(static_cast<std::uint32_t>(m.record), p + 4);
        std::memcpy(p + 8, m.speeds.data(), kArchiveSpeedSamples);
        p += kArchiveSpeedEntryBytes;
    }
    return out;
}

std::vector<ArchiveSpeedMinute> UnpackSpeedHour(ArchiveTime hour, const QByteArray& packed) {
    std::vector<ArchiveSpeedMinute> minutes;
    const qsizetype n = packed.size() / kArchiveSpeedEntryBytes;
    minutes.reserve(static_cast<std::size_t>(n));
    const char* p = packed.constData();
    for (qsizetype i = 0; i < n; ++i, p += kArchiveSpeedEntryBytes) {
        const std::uint16_t second = qFromLittleEndian<std::uint16_t>(p);
        if (second >= 3600) break;
        ArchiveSpeedMinute m;
        m.minute = hour + second;
        m.verified = (p[2] & 1) != 0;
        m.record = qFromLittleEndian<std::uint32_t>(p + 4);
        std::memcpy(m.speeds.data(), p + 8, kArchiveSpeedSamples);
        m.metres =
            std::accumulate(m.speeds.begin(), m.speeds.end(), 0) * SpeedSeries::kMetresPerHalfSecondKmh;
        minutes.push_back(m);
    }
    return minutes;
}

QByteArray ArchivePositionHour::packed() const {
    QByteArray out(kArchiveMinutesPerHour * kArchiveFixBytes, Qt::Uninitialized);
    char* p = out.data();
    for (const ArchiveFix& f : fixes) {
        qToLittleEndian<std::int32_t>(f.latitude, p);
        qToLittleEndian<std::int32_t>(f.longitude, p + 4);
        qToLittleEndian<std::int16_t>(f.speed, p + 8);
        qToLittleEndian<std::int16_t>(f.altitude, p + 10);
        p += kArchiveFixBytes;
    }
    return out;
}

std::array<ArchiveFix, kArchiveMinutesPerHour> ArchivePositionHour::Unpack(const QByteArray& bytes) {
    std::array<ArchiveFix, kArchiveMinutesPerHour> fixes{};
    if (bytes.size() != kArchiveMinutesPerHour * kArchiveFixBytes) return fixes;
    const char* p = bytes.constData();
    for (ArchiveFix& f : fixes) {
        f.latitude = qFromLittleEndian<std::int32_t>(p);
        f.longitude = qFromLittleEndian<std::int32_t>(p + 4);
        f.speed = qFromLittleEndian<std::int16_t>(p + 8);
        f.altitude = qFromLittleEndian<std::int16_t>(p + 10);
        p += kArchiveFixBytes;
    }
    return fixes;
}

double ArchivePositionHour::latitude(int slot) const {
    return fixes[static_cast<std::size_t>(slot)].latitude * GpsLayout::kLatitudeScale;
}

double ArchivePositionHour::longitude(int slot) const {
    return fixes[static_cast<std::size_t>(slot)].longitude * GpsLayout::kLongitudeScale;
}

QByteArray ArchiveSha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<ArchiveRecord> DecodeArchiveRecord(const QByteArray& bytes, const QString& fileName,
                                                 const ArchiveVerification& verification,
                                                 const QByteArray& sha256) {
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
    r.sha256 = sha256.isEmpty() ? ArchiveSha256(bytes) : sha256;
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

    // Positions: minute m of an hour record lies m minutes after its start. A
    // minute with nothing in it (no fix, no speed, no altitude) says nothing;
    // of two records for one minute the first stays.
    const GpsModel& gps = models.mGPSHour();
    std::map<ArchiveTime, ArchivePositionHour> hours;
    for (int h = 0; h < gps.hourCount(); ++h) {
        const DateTimeValue start = gps.startTime(h);
        if (start.isZero()) continue;
        const ArchiveTime at = ToArchiveTime(start);
        for (int m = 0; m < GpsLayout::kMinutesPerHour; ++m) {
            const TGPSMinute g = gps.minute(h, m);
            if (g.Latitude == 0.0 && g.Longitude == 0.0 && g.Speed == 0 && g.Altitude == 0) continue;
            const ArchiveTime minute = at + 60 * m;
            const ArchiveTime hourStart = ArchiveHourOf(minute);
            ArchivePositionHour& hour = hours[hourStart];
            hour.hour = hourStart;
            const int slot = static_cast<int>((minute - hourStart) / 60);
            if (hour.has(slot)) continue;
            hour.present |= std::uint64_t{1} << slot;
            if (verification.ok) hour.verified |= std::uint64_t{1} << slot;
            hour.fixes[static_cast<std::size_t>(slot)] = {
                static_cast<std::int32_t>(std::llround(g.Latitude / GpsLayout::kLatitudeScale)),
                static_cast<std::int32_t>(std::llround(g.Longitude / GpsLayout::kLongitudeScale)),
                static_cast<std::int16_t>(g.Speed), static_cast<std::int16_t>(g.Altitude)};
        }
    }
    r.positions.reserve(hours.size());
    for (auto& [at, hour] : hours)
        r.positions.push_back(hour);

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
    if (!r.positions.empty()) {
        const auto edgeSlot = [](std::uint64_t bits, bool last) {
            return last ? 63 - std::countl_zero(bits) : std::countr_zero(bits);
        };
        int rows = 0;
        for (const ArchivePositionHour& h : r.positions)
            rows += std::popcount(h.present);
        r.spans.push_back({kBlockGpsPositions,
                           r.positions.front().hour + 60 * edgeSlot(r.positions.front().present, false),
                           r.positions.back().hour + 60 * edgeSlot(r.positions.back().present, true), rows});
    }
    addSpan(r.spans, kBlockEventsAndFaults, r.events, [](const ArchiveEvent& e) { return e.start; });
    addSpan(r.spans, kBlockControlLog, r.controls, [](const ArchiveControl& c) { return c.at; });
    return r;
}
