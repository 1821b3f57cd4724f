#pragma once
// VdrExport run as a whole program on a record file, its output thrown away
// (bench/ChildRun.h). The benchmark defines VDREXPORT_BIN.
#include "bench/ChildRun.h"

// only: the --only keys, or null for the whole document.
inline ChildRun RunVdrExport(const QByteArray& path, const char* only = nullptr) {
    std::vector<QByteArray> args;
    if (only) args = {QByteArrayLiteral("--only"), QByteArray(only)};
    args.push_back(path);
    return RunChild(VDREXPORT_BIN, std::move(args));
}
