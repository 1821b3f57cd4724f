/*
 * Plays a recorder on a LinkLine. serve collects incoming bytes, picks out well-formed requests
 * and hands each one to answer. answer builds the reply from the category bytes, lets the first
 * matching fault damage or replace it, waits the configured delay and sends it. mReceived persists
 * between polls, so a request split across reads is still found. A vanish fault sets mVanished,
 * which ends both loops in serve.
 */
#include "RecorderSimulator.h"

#include "link/FrameFormat.h"
#include "link/TBrcReceiveFrame.h"

#include <thread>

namespace {
using SteadyClock = std::chrono::steady_clock;
// While paced, bytes go out in small groups, each when its last byte would
// have left a real line.
constexpr int kPacedChunk = 16;
constexpr int kIdleWaitMs = 200;

std::uint8_t checksumOf(const QByteArray& bytes) {
    return FrameChecksum(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())));
}

// Appends the frame checksum of all bytes so far, so that after a reply is edited only the
// intended field is wrong.
QByteArray withChecksum(QByteArray head) {
    head.append(static_cast<char>(checksumOf(head)));
    return head;
}
} // namespace

RecorderSimulator::RecorderSimulator(LinkLine& line, std::map<std::uint8_t, QByteArray> categories,
                                     SimulatorOptions options)
    : mLine(line), mCategories(std::move(categories)), mOptions(std::move(options)) {}

void RecorderSimulator::sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QByteArray RecorderSimulator::frameData(std::uint8_t code, std::uint16_t frame) const {
    const auto it = mCategories.find(code);
    if (it == mCategories.end()) return {};
    // Frame k is the category's bytes from k times kFrameDataMax onward, at most kFrameDataMax
    // long. The last frame may be shorter, and a frame past the end or an unknown category gives
    // empty data.
    const qsizetype from = qsizetype(frame) * kFrameDataMax;
    return it->second.mid(from, kFrameDataMax);
}

void RecorderSimulator::send(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (!mOptions.pace) {
        mLine.write(data, bytes.size());
        return;
    }
    const auto start = SteadyClock::now();
    // At 115200/11, about 10473 bytes a second, a 40-byte reply goes out as 16, 16 and 8 bytes,
    // due about 1.53, 3.06 and 3.82 ms after start. A failed line stops the rest.
    for (qsizetype sent = 0; sent < bytes.size() && mLine.failure().isEmpty();) {
        const qsizetype n = std::min<qsizetype>(kPacedChunk, bytes.size() - sent);
        const std::chrono::duration<double> due((sent + n) / kLineBytesPerSecond);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<SteadyClock::duration>(due));
        mLine.write(data + sent, n);
        sent += n;
    }
}

void RecorderSimulator::answer(std::uint8_t code, std::uint16_t frame) {
    SimulatorFault* fault = nullptr;
    // Only the first fault that accepts the request is used, and take counts it as used, so the
    // order of the faults decides which one-shot fault fires.
    for (SimulatorFault& f : mOptions.faults) {
        if (f.take(code, frame)) {
            fault = &f;
            break;
        }
    }
    const QByteArray data = frameData(code, frame);
    QByteArray reply = ReplyFrame(code, data);
    // With delayMs 10 and prepareMs 500, frame 0 waits 510 ms and later frames wait 10 ms. The
    // slow fault adds slowMs on top.
    int delay = mOptions.delayMs + (frame == 0 ? mOptions.prepareMs : 0);
    if (fault) {
        if (log)
            log(QStringLiteral("fault %1 on %2 frame %3")
                    .arg(SimulatorFault::Name(fault->kind))
                    .arg(code, 2, 16, QLatin1Char('0'))
                    .arg(frame));
        switch (fault->kind) {
        case FaultKind::Silence:
            return;
        case FaultKind::Vanish:
            mVanished = true;
            if (vanish) vanish();
            return;
        case FaultKind::ShortHead:
            reply = reply.left(kReplyHeadBytes - 1);
            break;
        case FaultKind::BadStart:
            reply[1] = static_cast<char>(kReplyStart2 + 1);
            break;
        case FaultKind::RecorderError:
            reply[2] = static_cast<char>(kReplyErrorCode);
            // The old checksum is chopped off and recomputed over the changed bytes, so only the
            // code is wrong.
            reply = withChecksum(reply.chopped(1));
            break;
        case FaultKind::WrongCode:
            reply[2] = static_cast<char>(code + 1);
            reply = withChecksum(reply.chopped(1));
            break;
        case FaultKind::LongLength: {
            QByteArray head = reply.left(kReplyHeadBytes);
            // Bytes 3 and 4 carry the data length, high byte first, set here to one more than
            // kFrameDataMax. That many filler bytes follow, with a valid checksum.
            head[3] = static_cast<char>((kFrameDataMax + 1) >> 8);
            head[4] = static_cast<char>((kFrameDataMax + 1) & 0xFF);
            reply = withChecksum(head + QByteArray(kFrameDataMax + 1, '\x33'));
            break;
        }
        case FaultKind::BadChecksum:
            reply[reply.size() - 1] = static_cast<char>(~reply[reply.size() - 1]);
            break;
        case FaultKind::ExtraBytes:
            // The last byte differs from the checksum, so it cannot pass as one.
            reply.append('\0').append(static_cast<char>(~reply[reply.size() - 1]));
            break;
        case FaultKind::Slow:
            delay += mOptions.slowMs;
            break;
        }
    }
    sleepMs(delay);
    send(reply);
}

bool RecorderSimulator::serve() {
    while (!mVanished && mLine.failure().isEmpty()) {
        mLine.waitForBytes(kIdleWaitMs);
        const qint64 n = mLine.bytesWaiting();
        if (n > 0) {
            QByteArray chunk(n, Qt::Uninitialized);
            // The buffer is cut to what read actually returned, which is 0 after a failed read.
            chunk.resize(mLine.read(reinterpret_cast<std::uint8_t*>(chunk.data()), n));
            mReceived += chunk;
        }
        // Requests: AA 75, code, frame number, 00, checksum. Anything else is skipped.
        while (mReceived.size() >= kRequestBytes && !mVanished) {
            // A byte that cannot start a valid request is dropped one at a time, so parsing
            // resynchronises on the next AA 75 whose checksum matches.
            if (static_cast<std::uint8_t>(mReceived[0]) != kRequestStart1 ||
                static_cast<std::uint8_t>(mReceived[1]) != kRequestStart2 ||
                checksumOf(mReceived.left(kRequestBytes - 1)) != static_cast<std::uint8_t>(mReceived[6])) {
                mReceived.remove(0, 1);
                continue;
            }
            const auto code = static_cast<std::uint8_t>(mReceived[2]);
            const auto frame =
                static_cast<std::uint16_t>((std::uint8_t(mReceived[3]) << 8) | std::uint8_t(mReceived[4]));
            mReceived.remove(0, kRequestBytes);
            // On a real line the request's last byte arrives 7 byte times after its first.
            if (mOptions.pace)
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(kRequestBytes / kLineBytesPerSecond));
            if (frame == kStopFrameNo) {
                if (log) log(QStringLiteral("stop %1").arg(code, 2, 16, QLatin1Char('0')));
                continue;
            }
            if (log) log(QStringLiteral("request %1 frame %2").arg(code, 2, 16, QLatin1Char('0')).arg(frame));
            answer(code, frame);
        }
    }
    // False means the line failed; true means a vanish fault ended serving.
    return mVanished;
}
