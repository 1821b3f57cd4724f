#pragma once
// A fault the recorder simulator puts into its reply to one frame of one
// category, once or on every request for it. Written KIND:CC[:FRAME][:every],
// for instance bad-crc:01:2 or silence:03:0:every.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

enum class FaultKind {
    Silence,       // no reply
    ShortHead,     // only 5 bytes of the head
    BadStart,      // start codes 55H 7BH
    RecorderError, // FAH in the code byte
    WrongCode,     // another category's code
    LongLength,    // a length field of 1001 with 1001 data bytes
    BadChecksum,   // the checksum byte inverted
    ExtraBytes,    // two more bytes after the checksum
    Slow,          // the reply starts late (--slow)
    Vanish,        // the device disappears
};

struct SimulatorFault {
    FaultKind kind = FaultKind::Silence;
    std::uint8_t code = 0;
    std::uint16_t frame = 0;
    bool every = false;
    int used = 0; // requests it has answered so far

    // Whether it answers this request (and counts it when so).
    bool take(std::uint8_t requestCode, std::uint16_t requestFrame);

    static std::optional<SimulatorFault> Parse(const QString& text);
    static QString Name(FaultKind kind);
    static QStringList Names();
};
