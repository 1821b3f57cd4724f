#include "charts/ui/SpeedChartWidget.h"

#include "charts/ChartTime.h"
#include "charts/ui/PrintPath.h"
#include "charts/ui/SpeedAxisTicker.h"
#include "charts/ui/TimeAxisTicker.h"
#include "charts/ui/TrackLine.h"
#include "common/ui/Fonts.h"
#include "settings/Tools.h"
#include "settings/ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include <cmath>

namespace {
// Series longer than this get an envelope of every kEnvelopeBlock points.
constexpr std::int64_t kEnvelopeFrom = 1 << 17;
constexpr std::int64_t kEnvelopeBlock = 32;
constexpr int kHintAboveBottom = 24;

const QStringList& limitItems() {
    static const QStringList items{QStringLiteral("140"), QStringLiteral("150"), QStringLiteral("160"),
                                   QStringLiteral("170"), QStringLiteral("180"), QStringLiteral("190"),
                                   QStringLiteral("210"), QStringLiteral("220")};
    return items;
}
} // namespace

SpeedChartWidget::SpeedChartWidget(QWidget* parent, const QString& chartName, const QString& seriesName,
                                   const QColor& background)
    : QCustomPlot(parent), mBackground(background) {
    setObjectName(chartName);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setBackground(QBrush(background));
    axisRect()->setBackground(QBrush(background));
    setInteractions(QCP::Interactions());
    setNoAntialiasingOnDrag(true);
    setPlottingHint(QCP::phFastPolylines, true);
    setAntialiasedElements(QCP::aeNone);

    mTitle = new QCPTextElement(this, QString(), ChartFont(16));
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, mTitle);

    mLine = addGraph();
    mLine->setObjectName(seriesName);
    mLine->setPen(QPen(Qt::red, 1));
    mLine->setLineStyle(QCPGraph::lsLine);
    mLine->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    mLine->setAdaptiveSampling(true);
    legend->setVisible(false);

    mTimeTicker = QSharedPointer<TimeAxisTicker>::create();
    xAxis->setTicker(mTimeTicker);
    mSpeedTicker = QSharedPointer<SpeedAxisTicker>::create();
    yAxis->setTicker(mSpeedTicker);
    const QFont axisTitle = ChartFont(12);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setLabelFont(axisTitle);
        axis->setLabelColor(Qt::blue);
        axis->setTickLabelFont(ChartFont(9));
    }
    xAxis->setSubTicks(false);
    yAxis->setSubTicks(true);
    xAxis2->setVisible(false);
    yAxis2->setVisible(false);
    setSpeedMaximum(kDefaultSpeedMaximum);
    updateRoom();
    // Label spacing follows the size the chart has when it is drawn (a chart
    // drawn on a hidden tab is laid out again when the tab shows).
    connect(this, &QCustomPlot::beforeReplot, this, &SpeedChartWidget::updateRoom);
    connect(this, &QCustomPlot::afterLayout, this, &SpeedChartWidget::updateLine);
}

SpeedChartWidget::~SpeedChartWidget() = default;

QFont SpeedChartWidget::ChartFont(double pointSize, bool bold) {
    QFont f = ProgramFont(pointSize, bold);
    // Plain glyphs, so that printed text reads back as the same characters.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

int SpeedChartWidget::SpeedAxisMaximum(const QString& limitText) {
    bool ok = false;
    const int limit = limitText.trimmed().toInt(&ok);
    return ok ? limit + 1 : kDefaultSpeedMaximum;
}

void SpeedChartWidget::setSeries(const SpeedSeries& series) {
    setSeries(std::make_shared<const SpeedSeries>(series));
}

void SpeedChartWidget::setSeries(std::shared_ptr<const SpeedSeries> series) {
    QVector<QCPGraphData> envelope = series ? EnvelopeOf(*series) : QVector<QCPGraphData>();
    setSeries(std::move(series), std::move(envelope));
}

void SpeedChartWidget::setSeries(std::shared_ptr<const SpeedSeries> series, QVector<QCPGraphData> envelope) {
    mSeries = series ? std::move(series) : std::make_shared<const SpeedSeries>();
    mEnvelope = std::move(envelope);
    mShown = Shown::Nothing;
    updateLine();
}

QVector<QCPGraphData> SpeedChartWidget::EnvelopeOf(const SpeedSeries& series) {
    QVector<QCPGraphData> envelope;
    if (series.count() <= kEnvelopeFrom) return envelope;
    envelope.reserve(static_cast<qsizetype>(series.count() / kEnvelopeBlock * 4 + 4));
    series.forEachEnvelopePoint(kEnvelopeBlock, [&envelope](std::int64_t x, int y) {
        envelope.append(QCPGraphData(static_cast<double>(x), y));
    });
    return envelope;
}

void SpeedChartWidget::updateLine() {
    const SpeedSeries& series = *mSeries;
    if (series.isEmpty()) {
        if (mShown != Shown::Nothing) mLine->data()->clear();
        mShown = Shown::Nothing;
        return;
    }
    const QCPRange range = xAxis->range();
    // The shown points and one more on either side, so that the line runs to the edges.
    const std::int64_t first =
        std::max<std::int64_t>(0, series.countBefore(DateTimeValue::fromMilliseconds(
                                      static_cast<std::int64_t>(std::floor(range.lower)))) -
                                      1);
    const std::int64_t last =
        std::min<std::int64_t>(series.count(), series.countBefore(DateTimeValue::fromMilliseconds(
                                                   static_cast<std::int64_t>(std::ceil(range.upper)) + 1)) +
                                                   1);
    const std::int64_t pixels = std::max(1, axisRect()->width());
    if (!mEnvelope.isEmpty() && last - first > kEnvelopeBlock * pixels) {
        if (mShown != Shown::Envelope) mLine->data()->set(mEnvelope, true);
        mShown = Shown::Envelope;
        return;
    }
    if (mShown == Shown::Detail && first == mShownFirst && last == mShownLast) return;
    QVector<QCPGraphData> data;
    data.reserve(static_cast<qsizetype>(last - first));
    series.forEachPointIn(
        first, last, [&](std::int64_t x, int y) { data.append(QCPGraphData(static_cast<double>(x), y)); });
    mLine->data()->set(data, true);
    mShown = Shown::Detail;
    mShownFirst = first;
    mShownLast = last;
}

void SpeedChartWidget::clearSeries() {
    mSeries = std::make_shared<const SpeedSeries>();
    mEnvelope.clear();
    mLine->data()->clear();
    mShown = Shown::Nothing;
}

void SpeedChartWidget::clearChart() {
    clearSeries();
    setTitleLines({});
    hideTracking();
    replot();
}

void SpeedChartWidget::setLineWidth(int pixels) {
    QPen pen = mLine->pen();
    pen.setWidth(pixels);
    mLine->setPen(pen);
}

int SpeedChartWidget::lineWidth() const {
    return mLine->pen().width();
}

void SpeedChartWidget::setTimeAxis(const TimeAxis& axis) {
    mTimeTicker->setStep(axis.stepMs, axis.format);
    xAxis->setLabel(axis.title);
    xAxis->setRange(static_cast<double>(axis.from.milliseconds()),
                    static_cast<double>(axis.to.milliseconds()));
    updateRoom();
}

DateTimeValue SpeedChartWidget::timeAxisFrom() const {
    return DateTimeValue::fromMilliseconds(std::llround(xAxis->range().lower));
}

DateTimeValue SpeedChartWidget::timeAxisTo() const {
    return DateTimeValue::fromMilliseconds(std::llround(xAxis->range().upper));
}

void SpeedChartWidget::setSpeedMaximum(int maximum) {
    yAxis->setRange(0, maximum);
}

int SpeedChartWidget::speedMaximum() const {
    return static_cast<int>(std::lround(yAxis->range().upper));
}

void SpeedChartWidget::setTitleLines(const QStringList& lines) {
    mTitleLines = lines;
    mTitle->setText(lines.join(QLatin1Char('\n')));
}

void SpeedChartWidget::setGridVisible(bool visible) {
    xAxis->grid()->setVisible(visible);
    yAxis->grid()->setVisible(visible);
}

bool SpeedChartWidget::gridVisible() const {
    return xAxis->grid()->visible() && yAxis->grid()->visible();
}

DateTimeValue SpeedChartWidget::timeAt(double pixelX) const {
    return DateTimeValue::fromMilliseconds(std::llround(xAxis->pixelToCoord(pixelX)));
}

double SpeedChartWidget::pixelOfTime(const DateTimeValue& t) const {
    return xAxis->coordToPixel(static_cast<double>(t.milliseconds()));
}

double SpeedChartWidget::pixelOfSpeed(double speed) const {
    return yAxis->coordToPixel(speed);
}

QCheckBox* SpeedChartWidget::addCheckBox(const char* name, const QString& text, int x, int y, bool checked) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(ChartFont(12));
    QPalette p = box->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    box->setPalette(p);
    box->setChecked(checked);
    box->adjustSize();
    box->move(x, y);
    return box;
}

QLabel* SpeedChartWidget::addLabel(const char* name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(x, y);
    return label;
}

QComboBox* SpeedChartWidget::addLimitBox(const char* name, int x, int y, int width) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(limitItems());
    box->setCurrentIndex(0);
    box->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    box->setFixedWidth(width);
    box->move(x, y);
    return box;
}

QLabel* SpeedChartWidget::addHint(const char* name, const QString& text) {
    auto* hint = new QLabel(text, this);
    hint->setObjectName(QString::fromLatin1(name));
    hint->setFont(ChartFont(10));
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    hint->setPalette(p);
    hint->adjustSize();
    hint->move(12, height() - kHintAboveBottom);
    mHints.append(hint);
    return hint;
}

void SpeedChartWidget::addTracking(const char* lineName, const char* panelName, QSize panelSize) {
    mTrackLine = new TrackLine(this);
    mTrackLine->setObjectName(QString::fromLatin1(lineName));
    mTrackLine->hide();
    mTrackPanel = new QFrame(this);
    mTrackPanel->setObjectName(QString::fromLatin1(panelName));
    mTrackPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    mTrackPanel->setAutoFillBackground(true);
    QPalette p = mTrackPanel->palette();
    p.setColor(QPalette::Window, Qt::yellow);
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    mTrackPanel->setPalette(p);
    mTrackPanel->setFont(ChartFont(11));
    mTrackPanel->setFixedSize(panelSize);
    mTrackPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    mTrackPanel->hide();
}

void SpeedChartWidget::placeTracking(int X, int Y) {
    const int panelWidth = mTrackPanel->width(), panelHeight = mTrackPanel->height();
    mTrackLine->setGeometry(X, kTrackTop, 1, std::max(0, height() - kTrackLineShorter));
    const int left = (X >= width() - panelWidth - 12 ? X - panelWidth - 2 : X) + 2;
    mTrackPanel->move(left, Y - panelHeight - 2);
    const bool visible = !(Y < kTrackTop || Y > height() - kTrackBottomMargin);
    mTrackPanel->setVisible(visible);
    mTrackLine->setVisible(visible);
    if (visible) {
        mTrackLine->raise();
        mTrackPanel->raise();
    }
}

void SpeedChartWidget::hideTracking() {
    if (mTrackPanel) mTrackPanel->hide();
    if (mTrackLine) mTrackLine->hide();
}

bool SpeedChartWidget::trackingVisible() const {
    return mTrackPanel && mTrackPanel->isVisibleTo(this);
}

void SpeedChartWidget::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    for (QLabel* hint : mHints)
        hint->move(hint->x(), height() - kHintAboveBottom);
    if (mTrackLine) mTrackLine->setFixedHeight(std::max(0, height() - kTrackLineShorter));
    updateRoom();
}

void SpeedChartWidget::updateRoom() {
    const QFontMetrics labels(xAxis->tickLabelFont());
    const int sample = labels.horizontalAdvance(
        ChartTime::Format(DateTimeValue::fromMilliseconds(0), mTimeTicker->format()));
    mTimeTicker->setRoom(std::max(1, width() - 120), sample);
    mSpeedTicker->setRoom(std::max(1, height() - 140), labels.height());
}

bool SpeedChartWidget::renderTo(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Landscape);
    // Painting at the chart's own resolution keeps text sizes and lines in the
    // proportions shown; the output stays vector.
    printer.setResolution(logicalDpiX());
    QCPPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int w = std::max(1, width()), h = std::max(1, height());
    const double scale = std::min(page.width() / double(w), page.height() / double(h));
    painter.scale(scale, scale);
    toPainter(&painter, w, h);
    return painter.end();
}

bool SpeedChartWidget::saveChartPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setCreator(QApplication::applicationDisplayName());
    printer.setDocName(mTitleLines.value(0));
    return renderTo(printer);
}

void SpeedChartWidget::SetPdfFileChooser(std::function<QString()> chooser) {
    SetPrintPdfFileChooser(std::move(chooser));
}

void SpeedChartWidget::SetPrintersIgnored(bool ignored) {
    ::SetPrintersIgnored(ignored);
}

bool SpeedChartWidget::PrintChart(const QString& question) {
    if (!AskQuestion(question)) return false;
    beforePrint();
    replot(rpImmediateRefresh);
    // The chart goes to the default printer as it is, without a dialog.
    const bool done = PrintOrSavePdf(
        this,
        {QStringLiteral("找不到印表機，要將車速圖存成 PDF 檔嗎 ?"), QStringLiteral("無法列印車速圖 !"),
         mTitleLines.value(0)},
        [this](QPrinter& printer) { return renderTo(printer); }, false);
    afterPrint();
    replot();
    return done;
}
