#pragma once
// What the frame protocol and the download run report to and read from: the
// download window, or the console downloader.
#include <QString>

class DownloadView {
  public:
    virtual ~DownloadView() = default;
    // Shows "進度：" followed by szMsg as the progress line; with bAddMemo also
    // appends szMsg to the log; then lets pending events run.
    virtual void SetProgress(const QString& szMsg, bool bAddMemo) = 0;
    // Appends one line to the log.
    virtual void AddMemoLine(const QString& line) = 0;
    // Empties the log (at the start of a run).
    virtual void ClearMemo() = 0;
    // The line naming the category being fetched and its place among the chosen ones.
    virtual void SetCategoryLine(const QString& text) = 0;
    // The user asked to stop.
    virtual bool StopRequested() const = 0;
    // The run has fetched its last category: the stop request is no longer offered.
    virtual void DownloadEnded() {}
};
