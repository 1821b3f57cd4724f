#include "verifier/RegularFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace sealcheck {

namespace {

ssize_t ReadSome(int fd, std::uint8_t* buffer, std::size_t length) {
    constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, length < kMaxPiece ? length : kMaxPiece);
        if (n >= 0 || errno != EINTR) return n;
    }
}

} // namespace

RegularFileReader::~RegularFileReader() {
    if (mFd >= 0) ::close(mFd);
}

RegularFileReader::Status RegularFileReader::Open(const char* path, std::size_t minimumSize) {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    mSize = 0;
    struct stat before {};
    if (::stat(path, &before) != 0 || !S_ISREG(before.st_mode)) return Status::CannotRead;
    if (before.st_size < 0 ||
        static_cast<std::uintmax_t>(before.st_size) > std::numeric_limits<std::size_t>::max())
        return Status::CannotRead;
    const auto size = static_cast<std::size_t>(before.st_size);
    if (size < minimumSize) return Status::TooShort;

    // O_NONBLOCK: should the path have been replaced by a pipe since the check
    // above, opening it must not wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Status::CannotRead;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino || opened.st_size != before.st_size) {
        ::close(fd);
        return Status::CannotRead;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    mFd = fd;
    mSize = size;
    return Status::Opened;
}

bool RegularFileReader::ReadExactly(std::uint8_t* buffer, std::size_t length) {
    if (mFd < 0) return false;
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ReadSome(mFd, buffer + done, length - done);
        if (n <= 0) return false; // error, or the file shrank
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool RegularFileReader::AtEnd() {
    if (mFd < 0) return false;
    std::uint8_t extra = 0;
    return ReadSome(mFd, &extra, 1) == 0;
}

} // namespace sealcheck
