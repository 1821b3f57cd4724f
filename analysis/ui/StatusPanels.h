#pragma once
// The analysis window's status bar as the pages see it: three text panels.
// Panel 0 carries the loading messages, panels 1 and 2 belong to the pages.
#include <QString>

class StatusPanels {
  public:
    virtual ~StatusPanels() = default;
    virtual QString StatusText(int panel) const = 0;
    virtual void SetStatusText(int panel, const QString& text) = 0;
};
