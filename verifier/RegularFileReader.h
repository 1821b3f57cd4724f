#pragma once
// Reads a regular file from start to end, in pieces of the caller's choosing.
// Anything that is not a regular file (a folder, a device, a pipe) is refused
// without reading from it, so that nothing can make the reader wait or read
// forever. The size comes from the file system; a file that yields fewer bytes,
// or more, than that size counts as changed while read.
#include <cstddef>
#include <cstdint>

namespace sealcheck {

class RegularFileReader {
  public:
    enum class Status {
        Opened,     // ready to read Size() bytes
        TooShort,   // the file is smaller than the minimum; it was not opened
        CannotRead, // missing, not a regular file, no access, changed since looked at
    };

    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    Status Open(const char* path, std::size_t minimumSize);
    std::size_t Size() const { return mSize; }
    // Reads exactly length bytes at the current position; false on an error or
    // when the file ends before them.
    bool ReadExactly(std::uint8_t* buffer, std::size_t length);
    // True when nothing follows the bytes read so far (the file did not grow).
    bool AtEnd();

  private:
    int mFd = -1;
    std::size_t mSize = 0;
};

} // namespace sealcheck
