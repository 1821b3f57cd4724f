#pragma once
// A program run as a whole process, its output thrown away: its exit status,
// its peak memory (the maximum resident set the kernel reports for the child
// through wait4) and its time. Run it while the benchmark process is small: a
// child's peak counts what it shared with its parent before its exec.
#include <QByteArray>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ChildRun {
    int status = -1;
    long peakKiB = 0;
    double seconds = 0.0;
};

// Runs the program with the arguments; its standard output, and its standard
// error when quietErrors, go to /dev/null.
inline ChildRun RunChild(const char* program, std::vector<QByteArray> args, bool quietErrors = false) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        if (quietErrors) dup2(null, 2);
        execv(program, argv.data());
        _exit(127);
    }
    ChildRun r;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.peakKiB = usage.ru_maxrss;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}
