#pragma once
// Labels of a speed chart's time axis: one at every multiple of the label step
// (keys are milliseconds since 1899-12-30 00:00, so steps of a minute, an hour
// or a day fall on whole minutes, hours or midnights), written with a chart
// time pattern. When the labels would overlap, only every n-th is kept.
#include <QString>
#include <qcustomplot.h>

class TimeAxisTicker : public QCPAxisTicker {
  public:
    void setStep(qint64 stepMs, const QString& format);
    // The axis length in pixels and the widest label, to keep labels apart.
    void setRoom(int pixels, int labelWidth);

    qint64 stepMs() const { return mStepMs; }
    const QString& format() const { return mFormat; }

  protected:
    double getTickStep(const QCPRange& range) override;
    int getSubTickCount(double tickStep) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

  private:
    qint64 mStepMs = 60000;
    QString mFormat = QStringLiteral("hh:nn");
    int mPixels = 0;
    int mLabelWidth = 0;
};
