#pragma once
// The recorder link on a serial port through Qt SerialPort: 115200 bit/s,
// 8 data bits, odd parity, 1 stop bit; nothing else is set. A pty takes the
// settings without applying them, and settings that a device refuses are
// left as they are: only a device that cannot be opened fails.
#include "link/LinkLine.h"

#include <QString>
#include <memory>

class SerialLine : public LinkLine {
  public:
    // The opened device, or null when it cannot be opened (error says why).
    static std::unique_ptr<SerialLine> Open(const QString& device, QString* error = nullptr);
    ~SerialLine() override;

    qint64 bytesWaiting() override;
    qint64 read(std::uint8_t* data, qint64 count) override;
    bool write(const std::uint8_t* data, qint64 count) override;
    void purge() override;
    bool waitForBytes(int ms) override;
    QString failure() const override;

  private:
    SerialLine();
    struct Port;
    std::unique_ptr<Port> d;
};

// The way the program opens devices for the frame protocol (a LineOpener).
std::unique_ptr<LinkLine> OpenSerialLine(const QString& device);
