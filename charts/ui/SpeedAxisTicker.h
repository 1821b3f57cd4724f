#pragma once
// Labels of a speed chart's speed axis: a readable step chosen so that labels
// stay at least 12 pixels apart, with 4 minor ticks between two labels.
#include <qcustomplot.h>

class SpeedAxisTicker : public QCPAxisTicker {
  public:
    // The axis length in pixels and the label height.
    void setRoom(int pixels, int labelHeight);

  protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;

  private:
    int mPixels = 0;
    int mLabelHeight = 0;
};
