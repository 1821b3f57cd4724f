#include "link/DownloadFileName.h"

#include "settings/Tools.h"

#include <QDir>

QString FileNamePlate(const QString& plate) {
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString out = plate;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kRefused.contains(c)) c = QLatin1Char('_');
    }
    return out;
}

QString DownloadFolderPath() {
    if (ProgramFolderIsShared()) {
        QString chosen =
            ReadIniString(QString::fromLatin1(kSettingsSection), kDownloadFolderKey, QString()).trimmed();
        if (!chosen.isEmpty() && QDir::isAbsolutePath(chosen)) {
            if (!chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
            return chosen;
        }
    }
    return UserFilesFolder() + kDownloadFolderName + QLatin1Char('/');
}

QString DownloadFileName(const QDateTime& start, const QString& plate) {
    return QStringLiteral("D%1_%2.VDR")
        .arg(start.toString(QStringLiteral("yyyyMMdd_HHmmss")), FileNamePlate(plate));
}
