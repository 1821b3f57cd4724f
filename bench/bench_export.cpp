// VdrExport on a valid record at its largest (about 41 MB, every block full):
// the whole run of the program, its output thrown away, with its peak memory
// (the maximum resident set the kernel reports for the child).
#include "fixtures/MaximalRecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
struct Run {
    int status = -1;
    long peakKiB = 0;
};

Run runExport(const QByteArray& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execl(VDREXPORT_BIN, "VdrExport", path.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Run r;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.peakKiB = usage.ru_maxrss;
    }
    return r;
}

void BM_VdrExportMaximalRecord(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/maximal.vdr");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(MaximalRecordBytes()) <= 0) state.SkipWithError("no file");
    }
    long peak = 0;
    for (auto _ : state) {
        const Run r = runExport(QFile::encodeName(path));
        if (r.status != 0) state.SkipWithError("VdrExport failed");
        peak = std::max(peak, r.peakKiB);
    }
    state.counters["peak_MB"] = peak / 1024.0;
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
}
BENCHMARK(BM_VdrExportMaximalRecord)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
