/*
 * Opens a pseudo-terminal pair, keeps both descriptors, puts the slave into raw mode and serves
 * the LinkLine calls on the master side. System call failures during use are stored in mFailure
 * rather than returned, and callers read failure() to stop. Once vanish has closed both ends,
 * every call returns 0 or false.
 */
#include "PtyLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}
} // namespace

std::unique_ptr<PtyLine> PtyLine::Create(QString* error) {
    // Each early return below destroys line, and its destructor closes whatever descriptor was
    // already opened.
    std::unique_ptr<PtyLine> line(new PtyLine);
    line->mMaster = posix_openpt(O_RDWR | O_NOCTTY);
    if (line->mMaster < 0 || grantpt(line->mMaster) != 0 || unlockpt(line->mMaster) != 0) {
        if (error) *error = systemError("posix_openpt");
        return nullptr;
    }
    const char* name = ptsname(line->mMaster);
    if (!name) {
        if (error) *error = systemError("ptsname");
        return nullptr;
    }
    line->mSlavePath = QString::fromLocal8Bit(name);
    line->mSlave = ::open(name, O_RDWR | O_NOCTTY);
    if (line->mSlave < 0) {
        if (error) *error = systemError("open");
        return nullptr;
    }
    // Raw bytes both ways until the analyser sets its own modes: no echo, no
    // line editing, no translation of CR and LF.
    termios tio{};
    // If the modes cannot be read, the slave keeps its defaults and Create still succeeds.
    if (tcgetattr(line->mSlave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(line->mSlave, TCSANOW, &tio);
    }
    return line;
}

PtyLine::~PtyLine() {
    vanish();
}

void PtyLine::vanish() {
    if (mSlave >= 0) ::close(mSlave);
    if (mMaster >= 0) ::close(mMaster);
    mSlave = mMaster = -1;
}

qint64 PtyLine::bytesWaiting() {
    if (mMaster < 0) return 0;
    int n = 0;
    // FIONREAD counts the bytes the analyser wrote to the slave that the master has not read yet.
    if (ioctl(mMaster, FIONREAD, &n) != 0) {
        mFailure = systemError("FIONREAD");
        return 0;
    }
    return n;
}

qint64 PtyLine::read(std::uint8_t* data, qint64 count) {
    if (mMaster < 0 || count <= 0) return 0;
    const ssize_t n = ::read(mMaster, data, static_cast<size_t>(count));
    if (n < 0) {
        // Interrupted or would-block reads give 0 without marking the line failed.
        if (errno != EAGAIN && errno != EINTR) mFailure = systemError("read");
        return 0;
    }
    return n;
}

bool PtyLine::write(const std::uint8_t* data, qint64 count) {
    qint64 done = 0;
    while (mMaster >= 0 && done < count) {
        const ssize_t n = ::write(mMaster, data + done, static_cast<size_t>(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            // On a full buffer it waits up to 100 ms for room, then tries again. The loop ends
            // only when everything is written, on another error, or once vanish has closed the
            // master; in that last case done stays short of count and the result is false.
            if (errno == EAGAIN) {
                pollfd p{mMaster, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            mFailure = systemError("write");
            return false;
        }
        done += n;
    }
    return done == count;
}

void PtyLine::purge() {
    // Discards bytes received from the analyser but not yet read.
    if (mMaster >= 0) tcflush(mMaster, TCIFLUSH);
}

bool PtyLine::waitForBytes(int ms) {
    if (mMaster < 0) return false;
    pollfd p{mMaster, POLLIN, 0};
    if (poll(&p, 1, ms) < 0 && errno != EINTR) mFailure = systemError("poll");
    return true;
}
