#pragma once
// Everything decoded from one record file: the events and faults rows, the
// technical data tree with the plate, the driver activity, the speed model, the
// position model and the system control log. The loading run fills it stage by
// stage in its fixed order; the analysis window's pages and the export tool
// show the same object, so what they show can never drift apart.
//
// A new loading run starts from Clear(): nothing of an earlier file survives.
// The models keep their own copies of what they need, so they stay valid after
// the record file container loads another file.
#include "analysis/ControlLogInfo.h"
#include "analysis/DriverActivity.h"
#include "analysis/EventFaultRow.h"
#include "analysis/GpsModel.h"
#include "analysis/SpeedModel.h"
#include "analysis/StageProgress.h"
#include "analysis/TechData.h"

#include <QString>
#include <memory>
#include <vector>

class TVDR;

class RecordModels {
  public:
    RecordModels();

    // Back to no file: every model empty, the plate "未知車牌".
    void Clear();

    // The six stages, in the order the loading run calls them. Each fetches its
    // block, empties its own models and fills them; a missing or malformed
    // block leaves them empty.
    void AnalyseEventAndFault(const TVDR& vdr, StageProgress& progress);
    void AnalyseTech(const TVDR& vdr, StageProgress& progress);
    void AnalyseDriver(const TVDR& vdr, StageProgress& progress);
    // The position and speed stages step the progress bar within
    // nProgressFrom .. nProgressTo as they go.
    void AnalyseGPS(const TVDR& vdr, int nProgressFrom, int nProgressTo, StageProgress& progress);
    void AnalyseSpeed(const TVDR& vdr, int nProgressFrom, int nProgressTo, StageProgress& progress);
    void AnalyseControl(const TVDR& vdr, StageProgress& progress);
    // All six in order, with the progress ranges of the loading run.
    void AnalyseAll(const TVDR& vdr, StageProgress& progress = StageProgress::none());
    // The six stages without progress, the driver, events and control stages
    // on a second thread beside the others: the same models in about half the
    // time. The stages share nothing but the record, which they only read.
    void AnalyseAllOnTwoThreads(const TVDR& vdr);

    // Events and faults: faults first, then events, in block order.
    const std::vector<EventFaultRow>& eventRows() const { return mEventRows; }
    // Technical data: the tree (absent without a usable block) and the plate.
    const TechData& tech() const { return mTech; }
    const QString& mszVechileID() const { return mTech.mszVechileID; }
    // Driver activity (gmDI with its dates and rows).
    const DriverActivity& driverActivity() const { return mDriver; }
    const std::vector<TDriverInfo>& gmDI() const { return mDriver.gmDI(); }
    // Speed (mszSpeedList) and positions (mGPSHour): never null, empty when the
    // file has no valid block. Shared with views that draw from them.
    const SpeedModel& mszSpeedList() const { return *mSpeed; }
    std::shared_ptr<const SpeedModel> speedModel() const { return mSpeed; }
    const GpsModel& mGPSHour() const { return *mGps; }
    std::shared_ptr<const GpsModel> gpsModel() const { return mGps; }
    // The system control log.
    const std::vector<TControlInfo>& mControlInfo() const { return mControl; }

    // True when a valid speed or position block was decoded (what the charts
    // take as "speed data present").
    bool hasSpeed() const { return mSpeed->isValid(); }
    bool hasGps() const { return mGps->isValid(); }

  private:
    std::vector<EventFaultRow> mEventRows;
    TechData mTech;
    DriverActivity mDriver;
    std::shared_ptr<const SpeedModel> mSpeed;
    std::shared_ptr<const GpsModel> mGps;
    std::vector<TControlInfo> mControl;
};
