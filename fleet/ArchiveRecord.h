#pragma once
// One record file as the archive stores it: its identity (the SHA-256 of its
// bytes), what the verifier said of it, the plate, the span of each block, the
// original bytes, and the rows decoded by the very stages the analysis window
// runs. Times are whole seconds of the recorder's clock counted from
// 1970-01-01 00:00:00 (no time zone applied), so that they sort and subtract
// as numbers in any database.
#include "settings/DateTimeValue.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

using ArchiveTime = std::int64_t;

ArchiveTime ToArchiveTime(const DateTimeValue& t);
DateTimeValue FromArchiveTime(ArchiveTime t);
// "yyyy-mm-dd hh:mm:ss" and "yyyy-mm-dd".
QString ArchiveTimeText(ArchiveTime t);
QString ArchiveDayText(ArchiveTime t);
// The day number (days since 1970-01-01) of a time, and the time of a day's midnight.
std::int64_t ArchiveDay(ArchiveTime t);
inline constexpr ArchiveTime kArchiveSecondsPerDay = 86400;
// A day given as "yyyy-mm-dd"; nothing for any other text.
std::optional<std::int64_t> ArchiveDayFromText(const QString& text);

// What the verifier said of the bytes.
struct ArchiveVerification {
    QString line; // its output line
    bool ok = false;
};

// One change of driver activity. seq tells apart the changes a record logged
// in the same second, in block order.
struct ArchiveChange {
    ArchiveTime at = 0;
    int seq = 0;
    QString identity;   // the first 10 characters of the driver text, trailing blanks cut
    QString driverText; // the driver text as decoded
    std::uint8_t activity = 0;

    bool sameContent(const ArchiveChange& o) const {
        return driverText == o.driverText && activity == o.activity;
    }
};

inline constexpr int kArchiveSpeedSamples = 120;

struct ArchiveSpeedMinute {
    ArchiveTime minute = 0;
    std::array<std::uint8_t, kArchiveSpeedSamples> speeds{};
    double metres = 0.0;     // the distance the speed charts count for the minute
    std::int64_t record = 0; // the archive's record it came from, when known
    bool verified = false;   // it came from a verified record

    bool sameContent(const ArchiveSpeedMinute& o) const { return speeds == o.speeds; }
};

// The speed minutes of one clock hour as the archive keeps them: for each
// minute, in time order, its second within the hour (16 bits), its flags (bit
// 0: from a verified record), a spare byte, its record (32 bits, all
// little-endian) and its 120 speeds.
inline constexpr int kArchiveSpeedEntryBytes = 8 + kArchiveSpeedSamples;
ArchiveTime ArchiveHourOf(ArchiveTime t);
QByteArray PackSpeedHour(ArchiveTime hour, const std::vector<ArchiveSpeedMinute>& minutes);
// The minutes of a packed hour, their distance worked out again; an entry that
// does not fit the hour ends the list.
std::vector<ArchiveSpeedMinute> UnpackSpeedHour(ArchiveTime hour, const QByteArray& packed);

// The positions of one clock hour: a slot per minute, as the recorder wrote
// them (latitude in millionths and longitude in hundred-thousandths of a
// degree, the minute's average speed, the altitude), with the slots that hold
// a position and the slots that came from a verified record marked by bits.
// A minute of a position record lies in the slot of its clock minute.
struct ArchiveFix {
    std::int32_t latitude = 0;  // 0.000001 degree
    std::int32_t longitude = 0; // 0.00001 degree
    std::int16_t speed = 0;     // km/h
    std::int16_t altitude = 0;  // metres
    bool operator==(const ArchiveFix&) const = default;
};

inline constexpr int kArchiveMinutesPerHour = 60;
inline constexpr int kArchiveFixBytes = 12;

struct ArchivePositionHour {
    ArchiveTime hour = 0; // the clock hour's start
    std::uint64_t present = 0;
    std::uint64_t verified = 0;
    std::array<ArchiveFix, kArchiveMinutesPerHour> fixes{};

    bool has(int slot) const { return (present >> slot) & 1u; }
    // The fixes as stored: kArchiveFixBytes per slot, little-endian.
    QByteArray packed() const;
    static std::array<ArchiveFix, kArchiveMinutesPerHour> Unpack(const QByteArray& bytes);
    double latitude(int slot) const;
    double longitude(int slot) const;
};

struct ArchiveEvent {
    bool event = false; // else a fault
    int code = 0;
    ArchiveTime start = 0;
    std::optional<ArchiveTime> end; // absent: not ended
    int count = 0;

    bool sameContent(const ArchiveEvent& o) const { return end == o.end && count == o.count; }
};

struct ArchiveControl {
    ArchiveTime at = 0;
    int code = 0;
    bool sameContent(const ArchiveControl&) const { return true; }
};

// The first and last time a block's rows carry, and how many it holds.
struct ArchiveBlockSpan {
    int code = 0;
    ArchiveTime first = 0;
    ArchiveTime last = 0;
    int rows = 0;
};

struct ArchiveRecord {
    QByteArray sha256; // lower-case hexadecimal
    QString fileName;
    QByteArray bytes;
    ArchiveVerification verification;
    QString plate;
    std::vector<ArchiveBlockSpan> spans;
    std::vector<ArchiveChange> changes;
    std::vector<ArchiveSpeedMinute> speed;
    std::vector<ArchivePositionHour> positions; // by hour, ascending
    std::vector<ArchiveEvent> events;
    std::vector<ArchiveControl> controls;
};

QByteArray ArchiveSha256(const QByteArray& bytes);

// Decodes the bytes with the analysis stages; a verified file's signature
// block is left out as in the window. Rows of one time that a record holds
// more than once are kept once, the first in block order. Nothing when the
// bytes are not a well-formed record file.
// sha256: the bytes' identity when the caller has worked it out already.
std::optional<ArchiveRecord> DecodeArchiveRecord(const QByteArray& bytes, const QString& fileName,
                                                 const ArchiveVerification& verification,
                                                 const QByteArray& sha256 = QByteArray());
