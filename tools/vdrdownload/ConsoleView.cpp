/*
 * Turns Ctrl+C into a stop request: constructing a view installs a SIGINT handler that sets a
 * shared flag, StopRequested reads that flag, and destruction restores the default handler.
 */
#include "ConsoleView.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t gStop = 0;

extern "C" void onInterrupt(int) {
    gStop = 1;
    std::signal(SIGINT, SIG_DFL);
}
} // namespace

ConsoleView::ConsoleView() {
    // Cleared so a flag left over from an earlier view cannot stop a new run.
    gStop = 0;
    std::signal(SIGINT, onInterrupt);
}

ConsoleView::~ConsoleView() {
    std::signal(SIGINT, SIG_DFL);
}

void ConsoleView::SetProgress(const QString& szMsg, bool bAddMemo) {
    if (bAddMemo) AddMemoLine(szMsg);
    QCoreApplication::processEvents();
}

void ConsoleView::AddMemoLine(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool ConsoleView::StopRequested() const {
    return gStop != 0;
}
