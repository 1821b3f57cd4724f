#pragma once
// One download from the recorder into a new record file: the technical data
// and then each chosen category through the frame protocol, each category that
// arrived appended as a block, the file named after the start time and the
// vehicle's plate. The download window and the console downloader drive it
// through their DownloadView.
#include "link/DownloadChoice.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

class DownloadView;
class TBRC;
class TVDR;

// One category of the download, in the order the run fetches them.
struct DownloadCategory {
    std::uint8_t code;
    std::size_t bufferBytes;
    const char16_t* progress; // the category line, "%1/%2" its place among the chosen ones
    const char16_t* logLine;
    const char16_t* caption; // the block caption in the file
};

inline constexpr std::size_t kSmallCategoryBuffer = 6 * 1024 * 1024;  // 00H, 02H, 03H
inline constexpr std::size_t kLargeCategoryBuffer = 32 * 1024 * 1024; // 01H, 04H

class DownloadRun {
  public:
    DownloadRun(TBRC& brc, TVDR& vdr, DownloadView& view);

    // The run: folder is where the file goes (made when it is missing).
    void StartDownload(const DownloadChoice& choice, const QString& folder);

    // One category each: fetch it and hand it to the writer; true when it arrived.
    bool DownloadTech();
    bool DownloadEventAndFault();
    bool DownloadSpeed();
    bool DownloadDriver();
    bool DownloadGPS();

    // The local time at which a run starts (the file name); the wall clock by default.
    void SetStartTime(std::function<QDateTime()> now) { mNow = std::move(now); }

    // The categories in the order of the run: 02H, 00H, 01H, 03H, 04H.
    static const DownloadCategory& Category(int step);
    static constexpr int kCategoryCount = 5;

    // True when the file was written.
    bool mbOK = false;
    // The written file's name without its folder; empty when none was named.
    QString mszFileName;
    // The written file's full path; empty when none was written.
    QString FilePath() const { return mbOK ? mFilePath : QString(); }

  private:
    bool Download(const DownloadCategory& category);

    TBRC& mBrc;
    TVDR& mVdr;
    DownloadView& mView;
    std::function<QDateTime()> mNow;
    QString mFilePath;
};
