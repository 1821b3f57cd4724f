#pragma once
// Draws the minute chart's driver tags after each repaint: a yellow callout
// (pointer and box) above the speed line at every driver activity change.
#include "charts/SpeedTag.h"

#include <functional>
#include <qcustomplot.h>
#include <vector>

class SpeedTagLayer : public QCPLayerable {
    Q_OBJECT
  public:
    // tags gives what to draw at the moment of drawing.
    SpeedTagLayer(QCustomPlot* plot, std::function<std::vector<SpeedTag>()> tags);

    // The tag font: navy, bold, fixed pitch, "微軟正黑體" 8 pt.
    static QFont TagFont();

    // One callout with its tip at (px, py).
    static void DoDrawSpeedTag(QPainter& painter, double px, double py, const QString& szCaption);

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    std::function<std::vector<SpeedTag>()> mTags;
};
