// What a second start of the program sends to the running copy.
#include "shell/InstanceRequest.h"
#include "tests/support/EnvironmentOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
TEST(InstanceRequest, CarriesAnyPathWhole) {
    for (const QString& path : {QString(), QStringLiteral("/tmp/a b/'x\" $HOME; `id`\n記錄下載區/D1.VDR")}) {
        const QByteArray message = EncodeInstanceRequest(path);
        QString decoded = QStringLiteral("unset");
        ASSERT_EQ(DecodeInstanceRequest(message, decoded), RequestState::Complete);
        EXPECT_EQ(decoded, path);
        // Every shorter prefix is still incomplete: the request is read as it arrives.
        for (qsizetype n = 0; n < message.size(); ++n) {
            QString part;
            EXPECT_EQ(DecodeInstanceRequest(message.left(n), part), RequestState::Incomplete) << n;
        }
    }
}

TEST(InstanceRequest, RefusesWhatIsNotARequest) {
    const QByteArray good = EncodeInstanceRequest(QStringLiteral("/x.vdr"));
    QByteArray tooLong = EncodeInstanceRequest(QString());
    tooLong[9] = 0x7F; // length 0x7F000000... (beyond the longest path)
    tooLong[6] = 0x7F;
    const QByteArray cases[] = {QByteArray("GET / HTTP/1.0\r\n"), good + 'x', tooLong, QByteArray("TRKRQ2")};
    for (const QByteArray& bytes : cases) {
        QString file;
        EXPECT_EQ(DecodeInstanceRequest(bytes, file), RequestState::Invalid) << bytes.toHex().constData();
    }
}

TEST(InstanceRequest, KeyBelongsToTheProgramFolder) {
    EXPECT_EQ(InstanceKeyFor(QStringLiteral("/opt/a/")), InstanceKeyFor(QStringLiteral("/opt/a/")));
    EXPECT_NE(InstanceKeyFor(QStringLiteral("/opt/a/")), InstanceKeyFor(QStringLiteral("/opt/b/")));
    EXPECT_TRUE(InstanceKeyFor(QStringLiteral("/opt/a/")).startsWith(QStringLiteral("TRKelmar-")));
}
int ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The socket's folder is the user's runtime folder when that is private, else a
// folder of the user's own in the temporary folder; never one that someone else
// made, that others may enter, or that is a link.
TEST(InstanceSocketFolder, BelongsToThisUserAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tmp = dir.path() + QStringLiteral("/tmp");
    const QString runtime = dir.path() + QStringLiteral("/runtime");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const EnvironmentOverride tmpdir("TMPDIR", QFile::encodeName(tmp));
    const QString own = tmp + QStringLiteral("/TRKelmar-%1").arg(::geteuid());

    {
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        const EnvironmentOverride xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        EXPECT_EQ(InstanceSocketFolder(), runtime);
        EXPECT_FALSE(QFileInfo::exists(own));
    }
    for (const QByteArray& notPrivate :
         {QFile::encodeName(runtime), QByteArray("relative/dir"), QByteArray()}) {
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
        const EnvironmentOverride xdg("XDG_RUNTIME_DIR", notPrivate);
        EXPECT_EQ(InstanceSocketFolder(), own) << notPrivate.constData();
        EXPECT_TRUE(QFileInfo(own).isDir());
        EXPECT_EQ(ModeOf(own), 0700);
    }

    const EnvironmentOverride xdg("XDG_RUNTIME_DIR", QByteArray());
    // The user's own folder, opened to others since: refused, not repaired.
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0755), 0);
    EXPECT_EQ(InstanceSocketFolder(), QString());
    // A link in its place, even to a private folder of this user: refused.
    ASSERT_TRUE(QDir(own).removeRecursively());
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(runtime, own));
    EXPECT_EQ(InstanceSocketFolder(), QString());
    ASSERT_TRUE(QFile::remove(own));
    // Made first by another user (possible to show only when running as root).
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(QFile::encodeName(own).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        EXPECT_EQ(InstanceSocketFolder(), QString());
        ASSERT_TRUE(QDir(own).removeRecursively());
    }
    EXPECT_EQ(InstanceSocketFolder(), own);
}
} // namespace
