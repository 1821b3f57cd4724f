#include "FakeLine.h"

#include "link/FrameFormat.h"
#include "link/TBrcReceiveFrame.h"

#include <algorithm>

FakeLine::FakeLine(FakeClock& clock, bool canWait) : mClock(clock), mCanWait(canWait) {}

void FakeLine::arrive(qint64 at, const QByteArray& bytes) {
    if (!bytes.isEmpty()) mPending.emplace(at, bytes);
}

void FakeLine::deliver() {
    while (!mPending.empty() && mPending.begin()->first <= mClock.now()) {
        mWaiting += mPending.begin()->second;
        mPending.erase(mPending.begin());
    }
}

qint64 FakeLine::bytesWaiting() {
    deliver();
    return mWaiting.size();
}

qint64 FakeLine::read(std::uint8_t* data, qint64 count) {
    deliver();
    const qint64 n = std::min<qint64>(count, mWaiting.size());
    std::copy_n(mWaiting.constData(), n, reinterpret_cast<char*>(data));
    mWaiting.remove(0, n);
    return n;
}

bool FakeLine::write(const std::uint8_t* data, qint64 count) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), count);
    mWrites.push_back({mClock.now(), bytes});
    if (onWrite) onWrite(bytes);
    return mFailure.isEmpty();
}

void FakeLine::purge() {
    deliver();
    mWaiting.clear();
    ++mPurges;
}

bool FakeLine::waitForBytes(int ms) {
    if (!mCanWait) return false;
    deliver();
    const qint64 until = mClock.now() + ms;
    if (!mPending.empty() && mPending.begin()->first <= until)
        mClock.advance(std::max<qint64>(0, mPending.begin()->first - mClock.now()));
    else
        mClock.advance(ms);
    return true;
}

FakeRecorder::FakeRecorder(FakeLine& line, FakeClock& clock) : mLine(line), mClock(clock) {
    mLine.onWrite = [this](const QByteArray& bytes) { onRequest(bytes); };
}

QByteArray FakeRecorder::frameFor(std::uint8_t code, std::uint16_t frame) const {
    const auto it = categories.find(code);
    const QByteArray all = it == categories.end() ? QByteArray() : it->second;
    const qsizetype from = qsizetype(frame) * kFrameDataMax;
    if (from >= all.size()) return ReplyFrame(code, {});
    return ReplyFrame(
        code, QByteArrayView(all).sliced(from, std::min<qsizetype>(kFrameDataMax, all.size() - from)));
}

void FakeRecorder::onRequest(const QByteArray& bytes) {
    if (bytes.size() != kRequestBytes) return;
    const auto code = static_cast<std::uint8_t>(bytes[2]);
    const auto frame = static_cast<std::uint16_t>((std::uint8_t(bytes[3]) << 8) | std::uint8_t(bytes[4]));
    const int attempt = ++mAttempts[(code << 16) | frame];
    const Request request{mClock.now(), code, frame, attempt};
    mRequests.push_back(request);
    if (frame == kStopFrameNo) return;
    std::optional<Reply> reply = script ? script(request) : std::nullopt;
    if (!reply) reply = Reply{{replyDelay, frameFor(code, frame)}};
    for (const ReplyPart& part : *reply)
        mLine.arrive(mClock.now() + part.delay, part.bytes);
}
