#pragma once
// What a stage of the loading run reports while it decodes: points where the
// caller may let pending events be handled, steps of the progress bar, and the
// announcement of a long drawing step. The default reports go nowhere, for
// callers without a window (the export tool, tests, benchmarks).
#include <QString>

class StageProgress {
  public:
    virtual ~StageProgress() = default;
    // A point where pending events may be handled. Stages call it often (every
    // few hundred records); the receiver decides how often to act on it.
    virtual void pump() {}
    // The progress bar one position on.
    virtual void step() {}
    // A caption for the progress window and the status bar while the decoded
    // data are drawn.
    virtual void announce(const QString& caption) { (void)caption; }

    // A progress that reports nothing.
    static StageProgress& none();
};
