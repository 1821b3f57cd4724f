#include "link/FrameFormat.h"

std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes)
        sum = static_cast<std::uint8_t>(sum + b);
    return sum;
}

std::array<std::uint8_t, kRequestBytes> RequestFrame(std::uint8_t code, std::uint16_t frameNo) {
    std::array<std::uint8_t, kRequestBytes> f{kRequestStart1,
                                              kRequestStart2,
                                              code,
                                              static_cast<std::uint8_t>(frameNo >> 8),
                                              static_cast<std::uint8_t>(frameNo & 0xFF),
                                              0,
                                              0};
    f[6] = FrameChecksum(std::span(f).first(6));
    return f;
}

QByteArray ReplyFrame(std::uint8_t code, QByteArrayView data, std::uint8_t reserved) {
    const auto n = static_cast<std::uint16_t>(data.size());
    QByteArray f;
    f.reserve(kReplyHeadBytes + data.size() + 1);
    f.append(char(kReplyStart1)).append(char(kReplyStart2)).append(char(code));
    f.append(char(n >> 8)).append(char(n & 0xFF)).append(char(reserved));
    f.append(data);
    f.append(char(FrameChecksum(std::span(reinterpret_cast<const std::uint8_t*>(f.constData()),
                                          static_cast<std::size_t>(f.size())))));
    return f;
}
