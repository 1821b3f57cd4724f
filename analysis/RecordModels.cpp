#include "analysis/RecordModels.h"

#include "analysis/BlockReader.h"
#include "analysis/ControlLogDecoder.h"
#include "analysis/EventFaultDecoder.h"
#include "analysis/GpsDecoder.h"
#include "analysis/SpeedDecoder.h"
#include "analysis/TechDataDecoder.h"
#include "recordfile/TVDR.h"

#include <thread>

StageProgress& StageProgress::none() {
    static StageProgress quiet;
    return quiet;
}

RecordModels::RecordModels() {
    Clear();
}

void RecordModels::Clear() {
    mEventRows.clear();
    mTech = TechData();
    mDriver.Clear();
    mSpeed = std::make_shared<const SpeedModel>();
    mGps = std::make_shared<const GpsModel>();
    mControl.clear();
}

void RecordModels::AnalyseEventAndFault(const TVDR& vdr, StageProgress& progress) {
    mEventRows.clear();
    mEventRows = DecodeEventsAndFaults(vdr.GetData(kBlockEventsAndFaults));
    progress.pump();
}

void RecordModels::AnalyseTech(const TVDR& vdr, StageProgress& progress) {
    mTech = TechData();
    mTech = DecodeTechData(vdr.GetData(kBlockTechnicalData), [&progress] { progress.pump(); });
    if (!mTech.root) mTech.mszVechileID = kUnknownPlate;
    progress.pump();
}

void RecordModels::AnalyseDriver(const TVDR& vdr, StageProgress& progress) {
    mDriver.Analyse(vdr.GetData(kBlockDriverActivity), [&progress] { progress.pump(); });
    progress.pump();
}

void RecordModels::AnalyseGPS(const TVDR& vdr, int nProgressFrom, int nProgressTo, StageProgress& progress) {
    mGps = std::make_shared<const GpsModel>();
    const Bytes block = vdr.GetData(kBlockGpsPositions);
    const int n = static_cast<int>(BlockReader(block).be(GpsLayout::kCountBytes, 0));
    const int span = nProgressTo - nProgressFrom;
    const int step = span > 0 ? n / span : 0;
    auto model = DecodeGpsRecord(block, [&](int i) {
        if (step > 0 && i % step == 0) progress.step();
        if (i % GpsLayout::kMessageRecords == 0) progress.pump();
    });
    if (model->isValid()) mGps = std::move(model);
}

void RecordModels::AnalyseSpeed(const TVDR& vdr, int nProgressFrom, int nProgressTo,
                                StageProgress& progress) {
    mSpeed = std::make_shared<const SpeedModel>();
    const Bytes block = vdr.GetData(kBlockDetailedSpeed);
    const int n = static_cast<int>(BlockReader(block).be(SpeedLayout::kCountBytes, 0));
    const int span = nProgressTo - nProgressFrom + 1;
    const int step = n > SpeedLayout::kProgressRecords && span > 0 ? n / span : 0;
    int mark = step;
    auto model = DecodeSpeedRecord(block, [&](int j) {
        if (step <= 0 || j < mark) return;
        progress.step();
        progress.pump();
        mark += step;
    });
    if (!model->isValid()) return;
    mSpeed = std::move(model);
    if (n > SpeedLayout::kAnnounceRecords)
        progress.announce(QStringLiteral("正在繪出 .VDR 詳細車速資料 (速度資料筆數共 %1 筆)")
                              .arg(qint64(n) * SpeedLayout::kSamplesPerMinute));
}

void RecordModels::AnalyseControl(const TVDR& vdr, StageProgress& progress) {
    mControl.clear();
    mControl = DecodeControlLog(vdr.GetData(kBlockControlLog), [&progress] { progress.pump(); });
    progress.pump();
}

void RecordModels::AnalyseAll(const TVDR& vdr, StageProgress& progress) {
    Clear();
    AnalyseEventAndFault(vdr, progress);
    AnalyseTech(vdr, progress);
    AnalyseDriver(vdr, progress);
    AnalyseGPS(vdr, 33, 60, progress);
    AnalyseSpeed(vdr, 61, 95, progress);
    AnalyseControl(vdr, progress);
}

void RecordModels::AnalyseAllOnTwoThreads(const TVDR& vdr) {
    Clear();
    StageProgress& quiet = StageProgress::none();
    std::thread second([&] {
        AnalyseDriver(vdr, quiet);
        AnalyseEventAndFault(vdr, quiet);
        AnalyseControl(vdr, quiet);
    });
    AnalyseTech(vdr, quiet);
    AnalyseGPS(vdr, 33, 60, quiet);
    AnalyseSpeed(vdr, 61, 95, quiet);
    second.join();
}
