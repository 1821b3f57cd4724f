#include "recordfile/RecordFileBytes.h"

#include <QFile>
#include <QFileInfo>
#include <new>

RecordFileBytes RecordFileBytes::Read(const QString& path) {
    RecordFileBytes file;
    const QFileInfo info(path);
    if (!info.exists()) return file;
    file.status = Status::CannotRead;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly)) return file;
    const qint64 size = f.size();
    if (size < 0) return file;
    if (static_cast<std::uint64_t>(size) > kMaxRecordFileBytes) {
        file.status = Status::TooLarge;
        return file;
    }
    std::unique_ptr<std::uint8_t[]> bytes;
    try {
        // One byte more than needed, so that an empty file still has a buffer.
        bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size) + 1);
    } catch (const std::bad_alloc&) {
        file.status = Status::OutOfMemory;
        return file;
    }
    qint64 got = 0;
    while (got < size) {
        const qint64 n = f.read(reinterpret_cast<char*>(bytes.get()) + got, size - got);
        if (n <= 0) return file;
        got += n;
    }
    // Anything beyond the size seen at open (a growing file) is a change while read.
    char extra;
    if (f.read(&extra, 1) > 0) return file;
    file.status = Status::Read;
    file.bytes = std::move(bytes);
    file.size = static_cast<std::size_t>(size);
    return file;
}
