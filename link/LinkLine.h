#pragma once
// The serial line to the recorder as the frame protocol sees it: bytes waiting,
// read, write and purge, and optionally a wait that ends as soon as bytes come.
// A real port, a pty and the scripted lines of the tests all offer these.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <stdexcept>

class LinkLine {
  public:
    virtual ~LinkLine() = default;

    // Bytes received and not yet read.
    virtual qint64 bytesWaiting() = 0;
    // Copies up to count of the bytes already waiting; never waits. Returns the number copied.
    virtual qint64 read(std::uint8_t* data, qint64 count) = 0;
    // Sends the bytes; false when the line did not take them.
    virtual bool write(const std::uint8_t* data, qint64 count) = 0;
    // Discards every byte received and not yet read.
    virtual void purge() = 0;
    // Waits until further bytes arrive or ms milliseconds pass. A line that
    // cannot wait returns false at once and the caller sleeps on its clock instead.
    virtual bool waitForBytes(int ms) {
        Q_UNUSED(ms);
        return false;
    }
    // Empty while the line works; once the device has failed (vanished, cable
    // pulled) a text that says what happened.
    virtual QString failure() const { return {}; }
};

// Thrown by the frame protocol when the line itself fails during a transfer:
// the download run ends there, writes no file and logs the text.
class LinkLineFailure : public std::runtime_error {
  public:
    explicit LinkLineFailure(const QString& text) : std::runtime_error(text.toStdString()), mText(text) {}
    const QString& text() const { return mText; }

  private:
    QString mText;
};
