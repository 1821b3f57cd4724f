#pragma once
// The whole-day chart's drag selection: two dotted black lines at the
// selection's edges over the plot area's height, and two filled arrows (yellow
// with a red outline) from the middle out to the lines, half-way down the plot
// area. It lives on its own buffered layer, so moving it repaints only itself.
#include <qcustomplot.h>

class DragOverlay : public QCPLayerable {
    Q_OBJECT
  public:
    explicit DragOverlay(QCustomPlot* plot);

    // DrawBlock: show the selection between the two pixel columns (either order).
    void DrawBlock(int x1, int x2);
    void hideBlock();
    bool isShown() const { return mShown; }
    int left() const { return mX1; }
    int right() const { return mX2; }

  protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    bool mShown = false;
    int mX1 = 0;
    int mX2 = 0;
};
