#pragma once
// One reply frame of the recorder as ReceiveFrame hands it back.
#include <array>
#include <cstdint>

inline constexpr int kFrameDataMax = 1000;

struct TBrcReceiveFrame {
    std::uint8_t u8Start1 = 0;
    std::uint8_t u8Start2 = 0;
    std::uint8_t u8BlockCode = 0;
    std::uint16_t u16DataLen = 0;
    std::uint8_t u8Reverse = 0;
    std::array<std::uint8_t, kFrameDataMax> szData{};
    std::uint8_t u8CRC = 0;
};
