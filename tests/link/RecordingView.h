#pragma once
// A download view that keeps everything reported to it, for the tests.
#include "link/DownloadView.h"

#include <QStringList>
#include <functional>

class RecordingView : public DownloadView {
  public:
    void SetProgress(const QString& szMsg, bool bAddMemo) override {
        progress << szMsg;
        if (bAddMemo) memo << szMsg;
        if (onProgress) onProgress(szMsg);
    }
    void AddMemoLine(const QString& line) override { memo << line; }
    void ClearMemo() override { memo.clear(); }
    void SetCategoryLine(const QString& text) override { categoryLines << text; }
    bool StopRequested() const override { return stop; }
    void DownloadEnded() override { ended = true; }

    QStringList memo;
    QStringList progress;
    QStringList categoryLines;
    bool stop = false;
    bool ended = false;
    // Runs at every progress text (to press stop at a chosen moment).
    std::function<void(const QString&)> onProgress;
};
