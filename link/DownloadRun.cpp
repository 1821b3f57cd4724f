#include "link/DownloadRun.h"

#include "analysis/TechDataDecoder.h"
#include "link/DownloadFileName.h"
#include "link/DownloadView.h"
#include "link/TBRC.h"
#include "recordfile/TVDR.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <memory>
#include <span>

namespace {
constexpr std::array<DownloadCategory, DownloadRun::kCategoryCount> kCategories{{
    {kBlockTechnicalData, kSmallCategoryBuffer, u"(%1/%2)：正在下載 (02H) 技術資料",
     u">> 下載 (02H) 技術資料", u"技術資料"},
    {kBlockEventsAndFaults, kSmallCategoryBuffer, u"(%1/%2)：正在下載 (00H) 事件及故障資料",
     u">> 下載 (00H) 事件及故障資料", u"事件及故障資料"},
    {kBlockDetailedSpeed, kLargeCategoryBuffer, u"(%1/%2)：正在下載 (01H) 詳細車速資料",
     u">> 下載 (01H) 詳細車速資料", u"詳細車速資料"},
    {kBlockDriverActivity, kSmallCategoryBuffer, u"(%1/%2)：正在下載 (03H) 活動類型資料",
     u">> 下載 (03H) 活動類型資料", u"駕駛活動類型資料"},
    {kBlockGpsPositions, kLargeCategoryBuffer, u"(%1/%2)：正在下載 (04H) GPS 定位資料",
     u">> 下載 (04H) GPS 定位資料", u"定位資料"},
}};
// The plate field lies in bytes 103 to 119 of the technical data.
constexpr std::int32_t kPlateBlockBytes = TechLayout::kPlateOffset + TechLayout::kPlateSize;
const QString kUnknownVehicle = QStringLiteral("未知車牌");
} // namespace

DownloadRun::DownloadRun(TBRC& brc, TVDR& vdr, DownloadView& view)
    : mBrc(brc), mVdr(vdr), mView(view), mNow([] { return QDateTime::currentDateTime(); }) {}

const DownloadCategory& DownloadRun::Category(int step) {
    return kCategories[static_cast<std::size_t>(step)];
}

bool DownloadRun::Download(const DownloadCategory& category) {
    // Taken fresh for the category and given back when it is done, also when the line fails.
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(category.bufferBytes);
    std::int32_t length = 0;
    if (mBrc.AskBlock(category.code, std::span(buffer.get(), category.bufferBytes), length) != kBrcOk)
        return false;
    TDVRDataBlock block;
    block.u8Code = category.code;
    block.Caption = TVDR::CaptionBytes(QString::fromUtf16(category.caption));
    block.u32Len = static_cast<std::uint32_t>(length);
    block.Data = buffer.get();
    if (!mVdr.SaveFileAddDataBlock(block)) return false;
    if (category.code == kBlockTechnicalData && length >= kPlateBlockBytes) {
        const QString plate =
            DecodeTechPlate(std::span<const std::uint8_t>(buffer.get(), std::size_t(length)));
        mVdr.saveState().szVehicleID = plate.isEmpty() ? kUnknownVehicle : plate;
    }
    return true;
}

bool DownloadRun::DownloadTech() {
    return Download(kCategories[0]);
}
bool DownloadRun::DownloadEventAndFault() {
    return Download(kCategories[1]);
}
bool DownloadRun::DownloadSpeed() {
    return Download(kCategories[2]);
}
bool DownloadRun::DownloadDriver() {
    return Download(kCategories[3]);
}
bool DownloadRun::DownloadGPS() {
    return Download(kCategories[4]);
}

void DownloadRun::StartDownload(const DownloadChoice& choice, const QString& folder) {
    mszFileName.clear();
    mFilePath.clear();
    mbOK = false;
    const std::array<bool, kCategoryCount> chosen{true, choice.eventAndFault, choice.speed, choice.driver,
                                                  choice.gps};
    const int total = static_cast<int>(std::count(chosen.begin(), chosen.end(), true));
    int index = 1;
    int good = 0;

    mView.ClearMemo();
    const QDateTime start = mNow();
    mVdr.SaveFileStart();
    mBrc.SetView(&mView);
    // The protocol reports to this run's view only while the run lasts.
    const std::unique_ptr<TBRC, void (*)(TBRC*)> detach(&mBrc, [](TBRC* brc) { brc->SetView(nullptr); });

    bool brokenOff = false;
    try {
        for (int step = 0; step < kCategoryCount && !brokenOff; ++step) {
            if (!chosen[static_cast<std::size_t>(step)]) continue;
            const DownloadCategory& category = kCategories[static_cast<std::size_t>(step)];
            mView.SetCategoryLine(QString::fromUtf16(category.progress).arg(index).arg(total));
            mView.AddMemoLine(QString::fromUtf16(category.logLine));
            const bool arrived = Download(category);
            if ((!arrived && choice.breakOnFailure) || mView.StopRequested()) {
                brokenOff = true;
                break;
            }
            if (arrived) ++good;
            ++index;
        }
    } catch (const LinkLineFailure& failure) {
        // The device failed under the transfer: the run ends here, without a file.
        mView.AddMemoLine(QStringLiteral("通訊埠錯誤：") + failure.text());
        brokenOff = true;
    }

    if (brokenOff) {
        mView.SetProgress(QStringLiteral("中斷下載 ..."), true);
        mVdr.SaveFileClear();
        return;
    }
    mView.AddMemoLine(QStringLiteral("下載結束"));
    mView.DownloadEnded();
    if (good == 0) {
        mVdr.SaveFileClear();
        return;
    }
    mszFileName = DownloadFileName(start, mVdr.saveState().szVehicleID);
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    QDir().mkpath(dir);
    mFilePath = dir + mszFileName;
    mbOK = mVdr.SaveFileFinish(mFilePath);
    if (!mbOK) mView.AddMemoLine(QStringLiteral("無法寫入檔案 ") + mFilePath);
}
