/*
 * Maps fault kinds to the names used on the command line, parses a fault from text, and decides
 * for each request whether a fault fires. Parse accepts name:code, then optionally a decimal frame
 * and "every", in that order. take matches both code and frame and, unless every is set, fires
 * only once.
 */
#include "SimulatorFault.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<FaultKind, const char*>, 10> kKinds{{
    {FaultKind::Silence, "silence"},
    {FaultKind::ShortHead, "short-head"},
    {FaultKind::BadStart, "bad-start"},
    {FaultKind::RecorderError, "fah"},
    {FaultKind::WrongCode, "wrong-code"},
    {FaultKind::LongLength, "long-length"},
    {FaultKind::BadChecksum, "bad-crc"},
    {FaultKind::ExtraBytes, "extra-bytes"},
    {FaultKind::Slow, "slow"},
    {FaultKind::Vanish, "vanish"},
}};
} // namespace

bool SimulatorFault::take(std::uint8_t requestCode, std::uint16_t requestFrame) {
    // A one-shot fault waits until its code and frame both match. Then used counts up, and later
    // matches are refused.
    if (requestCode != code || requestFrame != frame || (!every && used > 0)) return false;
    ++used;
    return true;
}

QString SimulatorFault::Name(FaultKind kind) {
    for (const auto& [k, name] : kKinds)
        if (k == kind) return QString::fromLatin1(name);
    return {};
}

QStringList SimulatorFault::Names() {
    QStringList out;
    for (const auto& entry : kKinds)
        out << QString::fromLatin1(entry.second);
    return out;
}

std::optional<SimulatorFault> SimulatorFault::Parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // "bad-crc:3a:2" gives BadChecksum on code 0x3A, frame 2, once. "slow:1:every" keeps the
    // default frame. "fah:1:every:2" is refused, because only the third part may be a frame.
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    SimulatorFault fault;
    bool known = false;
    for (const auto& [k, name] : kKinds) {
        if (parts[0] == QLatin1String(name)) {
            fault.kind = k;
            known = true;
        }
    }
    bool ok = false;
    const uint code = parts[1].toUInt(&ok, 16);
    if (!known || !ok || parts[1].size() > 2 || code > 0xFF) return std::nullopt;
    fault.code = static_cast<std::uint8_t>(code);
    for (int i = 2; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("every")) {
            fault.every = true;
        } else if (i == 2) {
            const uint frame = parts[i].toUInt(&ok, 10);
            if (!ok || frame >= 0xFFFF) return std::nullopt;
            fault.frame = static_cast<std::uint16_t>(frame);
        } else {
            return std::nullopt;
        }
    }
    return fault;
}
