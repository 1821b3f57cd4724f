#pragma once
// Settings store and common helpers: the settings file and the edition it
// selects, the program folder, INI access, base64 and Unix seconds.
#include "settings/DateTimeValue.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

struct TSYSRecord {
    std::int32_t TRComPort = 1; // serial port number, 1 to 8
    std::int32_t MapType = 2;   // 1 Google Maps, 2 OpenStreetMap
    QString APIKey;             // Google Maps API key in clear
    std::int32_t Timeout = 10;  // receive time-out of the recorder link, seconds (10..300)
    QString Caption1;           // company lines of the edition
    QString Caption2;
    QString Caption3;
};

// The process-wide settings record.
extern TSYSRecord TSYS;

inline constexpr const char* kSettingsSection = "SET";
inline const QString kMakerIni = QStringLiteral("Rovan-ZuvuDuvoreru.ini");
inline const QString kPartnerIni = QStringLiteral("NVK.ini");
inline const QString kTestCentreIni = QStringLiteral("VEXO.ini");

// The settings file name without folder ("Rovan-ZuvuDuvoreru.ini" until chosen).
QString SettingsFileName();
// True in the test-centre edition.
bool IsTestCentreEdition();

// Chooses the settings file and the edition, reads, normalises and writes back.
void LoadSettings();

// The folder of the program's executable, always ending with "/".
QString GetExePath();

// Where this user's files go. A program folder this user may write (the build
// tree, a per-user install) holds them all, as it always has. A program folder
// installed for every user, one this user may not write or one that holds the
// marker file "shared-install" (a package puts it there, so that root keeps to
// its own folders too), is only read: the edition's settings file there gives
// the defaults, and the user's own folders take the rest.
inline const QString kSharedInstallMarker = QStringLiteral("shared-install");
// The name of the user's own folders under the configuration and state folders.
inline const QString kUserFolderName = QStringLiteral("Rovan-ZuvuDuvoreru");
bool ProgramFolderIsShared();
// The folder of this user's settings file: the program folder, or
// $XDG_CONFIG_HOME/Rovan-ZuvuDuvoreru/ (~/.config/…). Ends with "/".
QString SettingsFolder();
// The folder that holds this user's record folders (downloads, exports): the
// program folder, or the home folder. Ends with "/".
QString UserFilesFolder();
// The folder of the files the program leaves for anyone who looks (the
// verifier's result file): the program folder, or
// $XDG_STATE_HOME/Rovan-ZuvuDuvoreru/ (~/.local/state/…). Ends with "/".
QString StateFolder();
// Points the program folder elsewhere (tests, tools); empty restores the default.
void SetExePathOverride(const QString& folder);
// Resets the settings file choice, edition flag, TSYS and the save-failure
// report to their initial state.
void ResetSettingsState();

// Settings that cannot be written (a read-only program folder, a full disk) are
// not lost silently: the first failure of the run is reported once, through the
// handler the windows set (at once if it came before the handler was set).
bool SettingsSaveFailed();
void SetSettingsSaveFailureHandler(std::function<void()> handler);
// The text that reports it.
QString SettingsSaveFailureText();

// Read from the user's settings file; in a shared program folder a key the
// user's file lacks comes from the edition's file there, except the keys that
// stay with each user (the start-up password, the map key).
QString ReadIniString(const QString& Section, const QString& Ident, const QString& Default);
void WriteIniString(const QString& Section, const QString& Ident, const QString& Value);
void WriteIniInteger(const QString& Section, const QString& Ident, std::int32_t Value);
void DeleteIniKey(const QString& Section, const QString& Ident);

QByteArray Base64Encode(const QByteArray& Data);
QByteArray Base64Decode(const QByteArray& Text);

// Seconds / 86400 + 25569 days; no time-zone shift.
DateTimeValue UnixSecondsToDateTime(std::uint32_t Seconds);

// Debug mode: "Debug.Txt" or "Debug" in the program folder (decided once at start-up).
bool DetectDebugMode();
bool IsDebugMode();
void SetDebugMode(bool on);
