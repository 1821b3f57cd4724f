#pragma once
// A scripted line to a pretend recorder on a fake clock. Bytes the recorder
// sends arrive at given clock times; a wait for bytes moves the clock to the
// next arrival. A line that "cannot wait" leaves the waiting to the clock, and
// the clock then moves by 1 ms at every pump.
#include "link/LinkLine.h"
#include "tests/support/FakeClock.h"

#include <QByteArray>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class FakeLine : public LinkLine {
  public:
    FakeLine(FakeClock& clock, bool canWait);

    // Bytes that arrive at the clock time at.
    void arrive(qint64 at, const QByteArray& bytes);
    // The line fails from now on with this text.
    void fail(const QString& text) { mFailure = text; }

    struct Written {
        qint64 at;
        QByteArray bytes;
    };
    const std::vector<Written>& writes() const { return mWrites; }
    int purges() const { return mPurges; }
    // Called after each write with the bytes written.
    std::function<void(const QByteArray&)> onWrite;

    qint64 bytesWaiting() override;
    qint64 read(std::uint8_t* data, qint64 count) override;
    bool write(const std::uint8_t* data, qint64 count) override;
    void purge() override;
    bool waitForBytes(int ms) override;
    QString failure() const override { return mFailure; }

  private:
    void deliver();

    FakeClock& mClock;
    bool mCanWait;
    std::multimap<qint64, QByteArray> mPending;
    QByteArray mWaiting;
    std::vector<Written> mWrites;
    int mPurges = 0;
    QString mFailure;
};

// One part of a reply: bytes that arrive delay ms after the request.
struct ReplyPart {
    qint64 delay;
    QByteArray bytes;
};
using Reply = std::vector<ReplyPart>;

// A pretend recorder on a FakeLine: serves categories by BlockCode in frames of
// 1000 bytes, each reply arriving whole replyDelay ms after its request, unless
// the script gives another reply (or none) for a request.
class FakeRecorder {
  public:
    FakeRecorder(FakeLine& line, FakeClock& clock);

    struct Request {
        qint64 at;
        std::uint8_t code;
        std::uint16_t frame;
        int attempt; // 1 for the first request of this code and frame
    };
    // Replaces the reply to a request; nullopt keeps the normal reply.
    std::function<std::optional<Reply>(const Request&)> script;

    std::map<std::uint8_t, QByteArray> categories;
    qint64 replyDelay = 5;
    const std::vector<Request>& requests() const { return mRequests; }
    // The normal reply frame for a code and frame number.
    QByteArray frameFor(std::uint8_t code, std::uint16_t frame) const;

  private:
    void onRequest(const QByteArray& bytes);

    FakeLine& mLine;
    FakeClock& mClock;
    std::vector<Request> mRequests;
    std::map<int, int> mAttempts; // by code and frame number
};
