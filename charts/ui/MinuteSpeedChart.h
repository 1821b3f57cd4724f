#pragma once
// The minute speed chart TC4Speed (test-centre edition): one or five minutes
// of half-second samples of the minute chosen in the speed tree, with a tag at
// every driver change, a tracking read-out under the mouse, Alt + Left/Right
// stepping, the speed limit box, the grid switch and printing.
//
// A page hands it the models and the tree's selection; it reports status texts
// through statusText() and does nothing outside the test-centre edition.
#include "analysis/SpeedModel.h"
#include "analysis/TDriverInfo.h"
#include "charts/MinuteChartData.h"
#include "charts/ui/SpeedChartWidget.h"

#include <memory>
#include <vector>

class SpeedTagLayer;

class MinuteSpeedChart : public SpeedChartWidget {
    Q_OBJECT
  public:
    explicit MinuteSpeedChart(QWidget* parent = nullptr);

    // The models the chart reads (the driver list is not owned and must
    // outlive the chart or be replaced).
    void setSpeedModel(std::shared_ptr<const SpeedModel> model);
    void setDrivers(const std::vector<TDriverInfo>* drivers);
    void setPlate(const QString& plate) { mPlate = plate; }
    // The edition: the settings' test-centre flag unless set here.
    void setTestCentre(bool on) {
        mTestCentre = on;
        mTestCentreSet = true;
    }
    // 1 once a valid speed block is there, else 0.
    int Tag() const { return mModel && mModel->isValid() ? 1 : 0; }

    // Redraws for the tree's selection (tree click and selection change, the
    // two check boxes redraw with the last one).
    void TV4SpeedClick(const MinuteSelection& selection);
    // Applies the limit box to the speed axis; points are kept.
    void CB4SpeedLimitChange();
    // Alt + Left / Alt + Right while the chart's tab is showing: moves the
    // mouse pointer 1 pixel (within 70 pixels of the left and 32 of the right
    // edge); where the pointer cannot be moved, steps the read-out by one
    // sample. True when the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The print button on this tab: asks, then prints the chart without tags.
    bool TB4SpeedPrintClick();

    bool mbSpeedPrint() const { return mPrinting; }
    const MinuteChartData& data() const { return mData; }
    const MinuteSelection& selection() const { return mSelection; }
    // The tags the chart draws now (none while printing).
    std::vector<SpeedTag> TC4SpeedAfterDraw() const;
    // The sample the read-out shows, -1 when hidden.
    std::int64_t readOutIndex() const { return mReadIndex; }

    QCheckBox* CB4Hour = nullptr;
    QCheckBox* CB4Grid = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CB4SpeedLimit = nullptr;
    QLabel* L4AltMouse = nullptr;
    QLabel* L4Track = nullptr;
    QLabel* L4Track2 = nullptr;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void beforePrint() override { mPrinting = true; }
    void afterPrint() override { mPrinting = false; }

  private:
    void TC4SpeedMouseMove(int X, int Y);
    void showReadOut(const DateTimeValue& t, int X, int Y);
    bool tracks() const;

    std::shared_ptr<const SpeedModel> mModel;
    const std::vector<TDriverInfo>* mDrivers = nullptr;
    QString mPlate = QStringLiteral("未知車牌");
    bool testCentre() const;

    bool mTestCentre = false;
    bool mTestCentreSet = false;
    bool mPrinting = false;
    MinuteSelection mSelection;
    MinuteChartData mData;
    SpeedTagLayer* mTagLayer = nullptr;
    std::int64_t mReadIndex = -1;
    int mLastY = 0;
};
