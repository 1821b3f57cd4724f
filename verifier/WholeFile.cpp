/*
 * Reads a regular file into one buffer sized from the file's reported size, leaving bytes empty
 * whenever the read fails.
 */
#include "verifier/WholeFile.h"

#include "verifier/RegularFileReader.h"

#include <new>
#include <utility>

namespace sealcheck {

WholeFileStatus ReadWholeFile(const char* path, std::size_t minimumSize, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    RegularFileReader file;
    switch (file.Open(path, minimumSize)) {
    case RegularFileReader::Status::Opened:
        break;
    case RegularFileReader::Status::TooShort:
        return WholeFileStatus::TooShort;
    case RegularFileReader::Status::CannotRead:
        return WholeFileStatus::CannotRead;
    }
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(file.Size());
    } catch (const std::bad_alloc&) {
        // A size too large to allocate counts as CannotRead instead of throwing.
        return WholeFileStatus::CannotRead;
    }
    // AtEnd rejects a file holding more bytes than its reported size.
    if (!file.ReadExactly(buffer.data(), buffer.size()) || !file.AtEnd()) return WholeFileStatus::CannotRead;
    bytes = std::move(buffer);
    return WholeFileStatus::Read;
}

} // namespace sealcheck
