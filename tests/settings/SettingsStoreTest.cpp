// The settings file choice, the edition, normalisation and write-back.
#include "settings/IniFile.h"
#include "settings/StartupPassword.h"
#include "settings/Tools.h"
#include "tests/support/EnvironmentOverride.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
        SetExePathOverride(folder);
        ResetSettingsState();
    }
    void TearDown() override {
        SetExePathOverride(QString());
        ResetSettingsState();
    }
    void write(const QString& name, const QByteArray& text) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString& name) {
        QFile f(folder + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::optional<QByteArray> key(const QString& file, const char* k) {
        IniFile ini;
        ini.load(folder + file);
        return ini.value("SET", k);
    }
    QTemporaryDir dir;
    QString folder;
};

struct EditionCase {
    bool maker, partner, testCentre;
    QString expectedFile;
    bool partnerLines;
    bool expectedTestCentre;
};

TEST_F(SettingsStoreTest, EditionTableChoosesFileCompanyLinesAndTestCentreFlag) {
    const EditionCase cases[] = {
        {true, false, false, kMakerIni, false, false},     {true, true, false, kMakerIni, false, false},
        {true, false, true, kMakerIni, false, true},       {true, true, true, kMakerIni, false, true},
        {false, true, false, kPartnerIni, true, false},    {false, true, true, kPartnerIni, true, true},
        {false, false, true, kTestCentreIni, false, true}, {false, false, false, kMakerIni, false, false},
    };
    for (const EditionCase& c : cases) {
        for (const QString& n : {kMakerIni, kPartnerIni, kTestCentreIni})
            QFile::remove(folder + n);
        ResetSettingsState();
        if (c.maker) write(kMakerIni, "[SET]\r\nMapType=1\r\n");
        if (c.partner) write(kPartnerIni, "[SET]\r\nMapType=1\r\n");
        if (c.testCentre) write(kTestCentreIni, "[SET]\r\nMapType=1\r\n");
        LoadSettings();
        SCOPED_TRACE(QStringLiteral("maker=%1 partner=%2 vexo=%3")
                         .arg(c.maker)
                         .arg(c.partner)
                         .arg(c.testCentre)
                         .toStdString());
        EXPECT_EQ(SettingsFileName(), c.expectedFile);
        EXPECT_EQ(IsTestCentreEdition(), c.expectedTestCentre);
        EXPECT_TRUE(TSYS.Caption1.isEmpty());
        EXPECT_EQ(TSYS.Caption2, c.partnerLines ? QStringLiteral("台灣諾維股份有限公司 (NVK)")
                                                : QStringLiteral("凱瑪電子股份有限公司"));
        EXPECT_EQ(TSYS.Caption3, c.partnerLines ? QStringLiteral("Taiwan Norvik Corporation")
                                                : QStringLiteral("Kelmar Electronic CO., LTD"));
        EXPECT_TRUE(QFile::exists(folder + c.expectedFile));
        // The values came from the chosen file (all files written here say MapType=1).
        EXPECT_EQ(TSYS.MapType, (c.maker || c.partner || c.testCentre) ? 1 : 2);
    }
}

struct NormaliseCase {
    const char* body;
    int port, map, timeout;
};

TEST_F(SettingsStoreTest, NormalisesAndWritesBackTheNormalisedValues) {
    const NormaliseCase cases[] = {
        {"", 1, 2, 10},
        {"TRComPort=9\r\nMapType=0\r\nTimeoutSecond=5\r\n", 1, 2, 10},
        {"TRComPort=0\r\nMapType=3\r\nTimeoutSecond=500\r\n", 1, 2, 300},
        {"TRComPort=8\r\nMapType=1\r\nTimeoutSecond=300\r\n", 8, 1, 300},
        {"TRComPort=COM\r\nMapType=x1\r\nTimeoutSecond=abc\r\n", 1, 2, 10},
        {"trcomport=4\r\nmaptype=1\r\ntimeoutsecond=45\r\n", 4, 1, 45},
        {"TRComPort= 3 \r\nTimeoutSecond=10\r\n", 3, 2, 10},
    };
    for (const NormaliseCase& c : cases) {
        SCOPED_TRACE(c.body);
        write(kMakerIni, QByteArray("[SET]\r\n") + c.body);
        LoadSettings();
        EXPECT_EQ(TSYS.TRComPort, c.port);
        EXPECT_EQ(TSYS.MapType, c.map);
        EXPECT_EQ(TSYS.Timeout, c.timeout);
        EXPECT_EQ(key(kMakerIni, "TRComPort"), QByteArray::number(c.port));
        EXPECT_EQ(key(kMakerIni, "MapType"), QByteArray::number(c.map));
        EXPECT_EQ(key(kMakerIni, "TimeoutSecond"), QByteArray::number(c.timeout));
    }
}

TEST_F(SettingsStoreTest, CaptionKeysAreDeletedAndHaveNoEffect) {
    write(kMakerIni, "; fleet 7\r\n[SET]\r\nCaption1=x\r\nCaption2=Other "
                     "Co\r\ncaption3=y\r\nAPIKey=YWJj\r\n[OTHER]\r\nCaption2=kept\r\n");
    LoadSettings();
    EXPECT_EQ(TSYS.Caption2, QStringLiteral("凱瑪電子股份有限公司"));
    EXPECT_FALSE(key(kMakerIni, "Caption1"));
    EXPECT_FALSE(key(kMakerIni, "Caption2"));
    EXPECT_FALSE(key(kMakerIni, "Caption3"));
    const QByteArray text = read(kMakerIni);
    EXPECT_TRUE(text.startsWith("; fleet 7\r\n"));
    EXPECT_TRUE(text.contains("[OTHER]\r\nCaption2=kept"));
    EXPECT_EQ(TSYS.APIKey, QStringLiteral("abc"));
    // The key is never rewritten at start-up.
    EXPECT_EQ(key(kMakerIni, "APIKey"), QByteArray("YWJj"));
    // A second run gives the same result.
    LoadSettings();
    EXPECT_EQ(read(kMakerIni), text);
}

// A file saved by an editor that puts a byte-order mark first, or ends lines
// with a lone CR: its values count, and no second "[SET]" is added.
TEST_F(SettingsStoreTest, FileWithAByteOrderMarkOrCrLineEndsIsRead) {
    const QByteArray body[] = {"[SET]", "TRComPort=5", "MapType=1", "TimeoutSecond=60", "Caption2=Other Co"};
    struct Case {
        const char* name;
        QByteArray start;
        QByteArray eol;
    };
    const Case cases[] = {{"bom_crlf", "\xEF\xBB\xBF", "\r\n"},
                          {"cr_only", "", "\r"},
                          {"bom_cr_only", "\xEF\xBB\xBF", "\r"},
                          {"bom_lf", "\xEF\xBB\xBF", "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSettingsState();
        QByteArray text = c.start;
        for (const QByteArray& line : body)
            text += line + c.eol;
        write(kMakerIni, text);
        LoadSettings();
        EXPECT_EQ(TSYS.TRComPort, 5);
        EXPECT_EQ(TSYS.MapType, 1);
        EXPECT_EQ(TSYS.Timeout, 60);
        const QByteArray after = read(kMakerIni);
        EXPECT_EQ(after, c.start + "[SET]" + c.eol + "TRComPort=5" + c.eol + "MapType=1" + c.eol +
                             "TimeoutSecond=60" + c.eol);
    }
}

TEST_F(SettingsStoreTest, CaptionKeysAreDeletedFromEverySetSection) {
    write(kMakerIni, "[SET]\r\nCaption1=a\r\nTRComPort=2\r\n[OTHER]\r\nCaption3=kept\r\n"
                     "[set]\r\ncaption2=b\r\nCaption3=c\r\n");
    LoadSettings();
    EXPECT_EQ(TSYS.Caption2, QStringLiteral("凱瑪電子股份有限公司"));
    EXPECT_EQ(read(kMakerIni), QByteArray("[SET]\r\nTRComPort=2\r\nMapType=2\r\nTimeoutSecond=10\r\n"
                                          "[OTHER]\r\nCaption3=kept\r\n[set]\r\n"));
}

// A program folder where nothing can be written: a read-only folder, or for
// root, whom folder permissions do not stop, a folder of the process file
// system, which refuses every new file.
QString ReadOnlyFolder(const QString& inside) {
    if (::geteuid() == 0) return QStringLiteral("/proc/self/");
    QDir().mkpath(inside);
    ::chmod(QFile::encodeName(inside).constData(), 0555);
    return inside + QLatin1Char('/');
}

// Settings that cannot be written are reported once, to the handler the windows
// set, whether the failure came before the handler or after it; the start goes
// on with the defaults.
TEST_F(SettingsStoreTest, SettingsThatCannotBeSavedAreReportedOnce) {
    int reports = 0;
    SetSettingsSaveFailureHandler([&] { ++reports; });
    LoadSettings();
    WriteIniInteger("SET", "TRComPort", 3);
    EXPECT_FALSE(SettingsSaveFailed());
    EXPECT_EQ(reports, 0);

    // Not root: the locked program folder is a shared one, so the user's folder
    // is locked as well.
    const QString lockedHome = ReadOnlyFolder(folder + QStringLiteral("lockedhome"));
    EnvironmentOverride home("HOME", QFile::encodeName(lockedHome));
    EnvironmentOverride config("XDG_CONFIG_HOME", {});
    SetExePathOverride(ReadOnlyFolder(folder + QStringLiteral("locked")));
    ResetSettingsState();
    SetSettingsSaveFailureHandler([&] { ++reports; });
    LoadSettings();
    EXPECT_EQ(TSYS.TRComPort, 1);
    EXPECT_EQ(TSYS.MapType, 2);
    EXPECT_TRUE(SettingsSaveFailed());
    EXPECT_EQ(reports, 1);
    WriteIniInteger("SET", "TRComPort", 3);
    LoadSettings();
    EXPECT_EQ(reports, 1);

    // Failures before the handler is set are reported when it is set.
    ResetSettingsState();
    LoadSettings();
    EXPECT_EQ(reports, 1);
    SetSettingsSaveFailureHandler([&] { ++reports; });
    EXPECT_EQ(reports, 2);
    WriteIniInteger("SET", "MapType", 1);
    EXPECT_EQ(reports, 2);
    EXPECT_TRUE(SettingsSaveFailureText().contains(SettingsFolder()));
    ::chmod(QFile::encodeName(folder + QStringLiteral("locked")).constData(), 0700);
    ::chmod(QFile::encodeName(folder + QStringLiteral("lockedhome")).constData(), 0700);
}

// A program folder this user may not write, even when its settings file may be
// written, is a shared one: the file there gives the defaults, and the changes
// land in the user's configuration folder (permissions bind only non-root).
TEST_F(SettingsStoreTest, ReadOnlyProgramFolderKeepsTheUsersSettingsInTheirOwnFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "root is not held back by folder permissions";
    TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    const QString locked = folder + QStringLiteral("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    {
        QFile f(locked + QLatin1Char('/') + kMakerIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SET]\r\nTRComPort=4\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    SetExePathOverride(locked + QLatin1Char('/'));
    int reports = 0;
    SetSettingsSaveFailureHandler([&] { ++reports; });
    LoadSettings();
    EXPECT_EQ(TSYS.TRComPort, 4);
    WriteIniInteger("SET", "TRComPort", 6);
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(ReadIniString("SET", "TRComPort", ""), QStringLiteral("6"));
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    EXPECT_EQ(read(QStringLiteral("locked/") + kMakerIni), QByteArray("[SET]\r\nTRComPort=4\r\n"));
    IniFile user;
    ASSERT_TRUE(user.load(home.path() + QStringLiteral(".config/Rovan-ZuvuDuvoreru/") + kMakerIni));
    EXPECT_EQ(user.value("SET", "TRComPort"), QByteArray("6"));
}

// Which folders a program folder gives: one this user may write keeps
// everything; one marked as shared (the package's, which root may write too)
// sends settings, downloads and results to the user's own folders, by the XDG
// variables when they are set and absolute, else under the home folder.
TEST_F(SettingsStoreTest, FolderRuleFollowsTheProgramFolder) {
    TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    struct Case {
        const char* name;
        bool marker;
        QByteArray configHome, stateHome; // empty: unset
        QString settings, files, state;   // relative to the home folder, or "@" for the program folder
    };
    const QString absConfig = home.path() + QStringLiteral("cfg");
    const Case cases[] = {
        {"writable", false, "/elsewhere/cfg", "/elsewhere/state", "@", "@", "@"},
        {"shared", true, {}, {}, ".config/Rovan-ZuvuDuvoreru/", "", ".local/state/Rovan-ZuvuDuvoreru/"},
        {"shared_xdg", true, QFile::encodeName(absConfig), QFile::encodeName(home.path() + "st/"),
         "cfg/Rovan-ZuvuDuvoreru/", "", "st/Rovan-ZuvuDuvoreru/"},
        {"shared_relative_xdg_ignored", true, "relative/cfg", "relative/st", ".config/Rovan-ZuvuDuvoreru/",
         "", ".local/state/Rovan-ZuvuDuvoreru/"},
    };
    const auto expected = [&](const QString& where) { return where == "@" ? folder : home.path() + where; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder + kSharedInstallMarker);
        if (c.marker) write(kSharedInstallMarker, {});
        EnvironmentOverride config("XDG_CONFIG_HOME", c.configHome);
        EnvironmentOverride state("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(ProgramFolderIsShared(), c.marker);
        EXPECT_EQ(SettingsFolder(), expected(c.settings));
        EXPECT_EQ(UserFilesFolder(), expected(c.files));
        EXPECT_EQ(StateFolder(), expected(c.state));
    }
    // A folder this user may not write is shared without a marker.
    if (::geteuid() != 0) {
        QFile::remove(folder + kSharedInstallMarker);
        SetExePathOverride(ReadOnlyFolder(folder + QStringLiteral("locked")));
        EXPECT_TRUE(ProgramFolderIsShared());
        EXPECT_EQ(SettingsFolder(), home.path() + QStringLiteral(".config/Rovan-ZuvuDuvoreru/"));
        ::chmod(QFile::encodeName(folder + QStringLiteral("locked")).constData(), 0700);
    }
}

// In a shared program folder the edition is chosen by the files there, their
// values are the defaults of every user (except the start-up password and the
// map key, which stay with each user), the normalised values and every change
// go to the user's file, and nothing in the program folder changes.
TEST_F(SettingsStoreTest, SharedProgramFolderGivesDefaultsAndIsNeverWritten) {
    TemporaryHome home;
    ASSERT_TRUE(home.isValid());
    write(kSharedInstallMarker, {});
    const QByteArray edition = "[SET]\r\nTRComPort=4\r\nMapType=1\r\nTimeoutSecond=500\r\n"
                               "ActiveKey=" +
                               EncodeActiveKey(QStringLiteral("111111")) +
                               "\r\nAPIKey=YWJj\r\nCaption1=x\r\n";
    write(kPartnerIni, edition);
    LoadSettings();
    EXPECT_EQ(SettingsFileName(), kPartnerIni);
    EXPECT_EQ(TSYS.Caption3, QStringLiteral("Taiwan Norvik Corporation"));
    EXPECT_EQ(TSYS.TRComPort, 4);
    EXPECT_EQ(TSYS.MapType, 1);
    EXPECT_EQ(TSYS.Timeout, 300);
    EXPECT_TRUE(TSYS.APIKey.isEmpty());
    EXPECT_EQ(ReadStartupPassword(), kFactoryPassword);

    WriteIniInteger("SET", "TRComPort", 7);
    WriteStartupPassword(QStringLiteral("222222"));
    LoadSettings();
    EXPECT_EQ(TSYS.TRComPort, 7);
    EXPECT_EQ(ReadStartupPassword(), QStringLiteral("222222"));

    const QString user = home.path() + QStringLiteral(".config/Rovan-ZuvuDuvoreru/") + kPartnerIni;
    IniFile ini;
    ASSERT_TRUE(ini.load(user));
    EXPECT_EQ(ini.value("SET", "TRComPort"), QByteArray("7"));
    EXPECT_EQ(ini.value("SET", "TimeoutSecond"), QByteArray("300"));
    EXPECT_EQ(read(kPartnerIni), edition);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{kPartnerIni, kSharedInstallMarker}));
}

TEST_F(SettingsStoreTest, ApiKeyThatIsNotValidBase64IsEmpty) {
    write(kMakerIni, "[SET]\r\nAPIKey=YWJ\r\n");
    LoadSettings();
    EXPECT_TRUE(TSYS.APIKey.isEmpty());
}

TEST_F(SettingsStoreTest, BinaryOrDamagedSettingsFileDoesNotStopTheStart) {
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 131 + 7) & 0xFF));
    write(kMakerIni, junk + "\n[SET\nTRComPort\n=5\n[SET]\nMapType=1");
    LoadSettings();
    EXPECT_EQ(TSYS.MapType, 1);
    EXPECT_EQ(TSYS.TRComPort, 1);
    EXPECT_EQ(key(kMakerIni, "TRComPort"), QByteArray("1"));
    EXPECT_TRUE(read(kMakerIni).startsWith(junk));
}

TEST_F(SettingsStoreTest, ReadAndWriteCreateTheFileAndUseDefaults) {
    EXPECT_EQ(ReadIniString("SET", "Nothing", "dflt"), QStringLiteral("dflt"));
    EXPECT_TRUE(QFile::exists(folder + kMakerIni));
    WriteIniInteger("SET", "Number", -42);
    WriteIniString("set", "Text", "hello");
    EXPECT_EQ(ReadIniString("Set", "NUMBER", ""), QStringLiteral("-42"));
    EXPECT_EQ(ReadIniString("SET", "text", ""), QStringLiteral("hello"));
}

TEST(ProgramFolder, EndsWithSlash) {
    SetExePathOverride(QStringLiteral("/opt/tools"));
    EXPECT_EQ(GetExePath(), QStringLiteral("/opt/tools/"));
    SetExePathOverride(QStringLiteral("/opt/tools/"));
    EXPECT_EQ(GetExePath(), QStringLiteral("/opt/tools/"));
    SetExePathOverride(QString());
    EXPECT_TRUE(GetExePath().endsWith(QLatin1Char('/')));
    EXPECT_EQ(GetExePath(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

TEST(UnixSeconds, ConvertWithoutTimeZoneShift) {
    EXPECT_EQ(UnixSecondsToDateTime(0).toString(), QStringLiteral("1970/01/01 00:00:00"));
    EXPECT_DOUBLE_EQ(UnixSecondsToDateTime(0).days(), 25569.0);
    EXPECT_EQ(UnixSecondsToDateTime(1623077094u).toString(), QStringLiteral("2021/06/07 14:44:54"));
    // Above 2^31 - 1 the seconds count as positive.
    EXPECT_EQ(UnixSecondsToDateTime(2147483648u).toString(), QStringLiteral("2038/01/19 03:14:08"));
    EXPECT_EQ(UnixSecondsToDateTime(4294967295u).toString(), QStringLiteral("2106/02/07 06:28:15"));
}
} // namespace
