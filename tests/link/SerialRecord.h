#pragma once
// The record that the simulator serves in the serial tests: technical data with
// the plate ABC-1234 and small categories (a few frames each, the last short).
#include "fixtures/TechDataBuilder.h"
#include "fixtures/VdrFileBuilder.h"

inline QByteArray SerialPattern(qsizetype n, int seed) {
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 29 + seed * 7 + i / 97) & 0xFF);
    return b;
}

inline VdrFileBuilder SerialRecord() {
    TechDataBuilder tech;
    tech.plate = QStringLiteral("ABC-1234");
    VdrFileBuilder b;
    b.add(0x02, tech.bytes())
        .add(0x00, SerialPattern(1200, 1))
        .add(0x01, SerialPattern(2500, 2))
        .add(0x03, SerialPattern(300, 3))
        .add(0x04, SerialPattern(1500, 4))
        .add(0x05, SerialPattern(77, 5));
    return b;
}

// The blocks of a record file, in order: code and data.
inline std::vector<std::pair<int, QByteArray>> BlocksOf(const QString& path) {
    std::vector<std::pair<int, QByteArray>> out;
    TVDR vdr;
    if (!vdr.LoadFile(path)) return out;
    for (int i = 0; i < vdr.record().nDataBlockCount; ++i) {
        const TDVRDataBlock& b = vdr.record().DataBlock[static_cast<std::size_t>(i)];
        out.emplace_back(b.u8Code, QByteArray(reinterpret_cast<const char*>(b.Data), b.u32Len));
    }
    return out;
}

// The blocks of the served record for the given codes, in that order.
inline std::vector<std::pair<int, QByteArray>> ServedBlocks(std::initializer_list<int> codes) {
    std::vector<std::pair<int, QByteArray>> out;
    const VdrFileBuilder record = SerialRecord();
    for (int code : codes)
        for (const BlockSpec& b : record.blocks())
            if (b.code == code) out.emplace_back(code, b.data);
    return out;
}
