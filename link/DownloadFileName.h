#pragma once
// The name of a downloaded record file: "D%s_%s.VDR" with the run's start time
// as yyyymmdd_hhnnss and the vehicle's plate, and the folder it goes into.
#include <QDateTime>
#include <QString>

// The folder of downloaded records.
inline const QString kDownloadFolderName = QStringLiteral("記錄下載區");
// The settings key ([SET]) of the folder a user of a shared program folder
// chose for downloads (an absolute path).
inline const QString kDownloadFolderKey = QStringLiteral("DownloadFolder");
// Its path, ending with "/": 記錄下載區 in the program folder when this user
// may write there; in a shared program folder the folder the user chose, else
// 記錄下載區 in the home folder.
QString DownloadFolderPath();

// The plate as it goes into a file name: every character that a file system
// refuses or reads as a folder separator (/ \ : * ? " < > | and the control
// characters) becomes "_". The plate inside the file is never changed.
QString FileNamePlate(const QString& plate);

QString DownloadFileName(const QDateTime& start, const QString& plate);
