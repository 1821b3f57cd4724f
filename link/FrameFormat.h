#pragma once
// The frames of the recorder link: the 7-byte request, the reply frame and
// their checksum (the 8-bit sum of every byte before it, carries dropped).
#include <QByteArray>
#include <array>
#include <cstdint>
#include <span>

inline constexpr std::uint8_t kRequestStart1 = 0xAA;
inline constexpr std::uint8_t kRequestStart2 = 0x75;
inline constexpr std::uint8_t kReplyStart1 = 0x55;
inline constexpr std::uint8_t kReplyStart2 = 0x7A;
// The code byte of a reply in which the recorder reports an error.
inline constexpr std::uint8_t kReplyErrorCode = 0xFA;
// The frame number that asks the recorder to give the category up.
inline constexpr std::uint16_t kStopFrameNo = 0xFFFF;
inline constexpr int kRequestBytes = 7;
// Start codes, code, length (2) and the reserved byte.
inline constexpr int kReplyHeadBytes = 6;

std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes);

// AA 75, the code, the frame number high byte first, 00, the checksum.
std::array<std::uint8_t, kRequestBytes> RequestFrame(std::uint8_t code, std::uint16_t frameNo);

// 55 7A, the code, the data length high byte first, the reserved byte, the
// data and the checksum.
QByteArray ReplyFrame(std::uint8_t code, QByteArrayView data, std::uint8_t reserved = 0);
