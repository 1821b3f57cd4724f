#pragma once
// A record file's bytes, read whole in one go. No recorder writes a file larger
// than kMaxRecordFileBytes (its categories' limits add up to less than 100 MB),
// so a larger file is refused before anything is taken for it, whatever its
// header declares.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{256} << 20;

struct RecordFileBytes {
    enum class Status {
        Read,        // bytes hold the whole file
        Missing,     // nothing exists at the path
        TooLarge,    // larger than kMaxRecordFileBytes; not read
        CannotRead,  // not a regular file, no access, changed while read
        OutOfMemory, // the memory for the file could not be had
    };

    Status status = Status::Missing;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    bool isRead() const { return status == Status::Read; }

    static RecordFileBytes Read(const QString& path);
};
