#pragma once
// The download run on a console: the log lines go to standard error, one a
// line; the progress line and the category line are not shown. Ctrl+C asks
// the run to stop (a second one ends the program at once).
#include "link/DownloadView.h"

class ConsoleView : public DownloadView {
  public:
    ConsoleView();
    ~ConsoleView() override;

    void SetProgress(const QString& szMsg, bool bAddMemo) override;
    void AddMemoLine(const QString& line) override;
    void ClearMemo() override {}
    void SetCategoryLine(const QString&) override {}
    bool StopRequested() const override;
};
