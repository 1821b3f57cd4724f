#include "link/serial/SerialLine.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <algorithm>

namespace {
// The longest a request may take to leave.
constexpr int kWriteWaitMs = 1000;

bool isFailure(QSerialPort::SerialPortError e) {
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

QString describe(QSerialPort::SerialPortError e) {
    switch (e) {
    case QSerialPort::ResourceError:
        return QStringLiteral("裝置已移除或無法使用");
    case QSerialPort::ReadError:
        return QStringLiteral("讀取失敗");
    case QSerialPort::WriteError:
        return QStringLiteral("寫入失敗");
    case QSerialPort::NotOpenError:
        return QStringLiteral("通訊埠未開啟");
    default:
        return QStringLiteral("通訊錯誤");
    }
}
} // namespace

struct SerialLine::Port {
    QSerialPort port;
    QString device;
    // The first failure, kept: later calls may report a different, milder error.
    QSerialPort::SerialPortError failed = QSerialPort::NoError;
    QString failedText;

    void note() {
        const auto e = port.error();
        if (e == QSerialPort::TimeoutError) {
            port.clearError();
        } else if (isFailure(e) && failed == QSerialPort::NoError) {
            failed = e;
            failedText = port.errorString();
        }
    }
};

SerialLine::SerialLine() : d(std::make_unique<Port>()) {}

SerialLine::~SerialLine() = default;

std::unique_ptr<SerialLine> SerialLine::Open(const QString& device, QString* error) {
    std::unique_ptr<SerialLine> line(new SerialLine);
    QSerialPort& port = line->d->port;
    port.setPortName(device);
    line->d->device = device;
    if (!port.open(QIODevice::ReadWrite)) {
        if (error) *error = port.errorString();
        return nullptr;
    }
    // A pty accepts parity without applying it; a device that refuses a
    // setting keeps its own. Either way the line stays open.
    port.setBaudRate(QSerialPort::Baud115200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::OddParity);
    port.setStopBits(QSerialPort::OneStop);
    port.clearError();
    return line;
}

qint64 SerialLine::bytesWaiting() {
    d->note();
    return d->port.isOpen() ? d->port.bytesAvailable() : 0;
}

qint64 SerialLine::read(std::uint8_t* data, qint64 count) {
    if (!d->port.isOpen()) return 0;
    const qint64 n = d->port.read(reinterpret_cast<char*>(data), count);
    d->note();
    return n < 0 ? 0 : n;
}

bool SerialLine::write(const std::uint8_t* data, qint64 count) {
    if (!d->port.isOpen()) return false;
    QSerialPort& port = d->port;
    const qint64 n = port.write(reinterpret_cast<const char*>(data), count);
    d->note();
    if (n != count) return false;
    const QDeadlineTimer deadline(kWriteWaitMs);
    while (port.bytesToWrite() > 0 && !deadline.hasExpired() && !isFailure(port.error())) {
        if (!port.flush())
            port.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        d->note();
    }
    d->note();
    return port.bytesToWrite() == 0;
}

void SerialLine::purge() {
    if (!d->port.isOpen()) return;
    d->port.clear(QSerialPort::Input);
    d->note();
}

bool SerialLine::waitForBytes(int ms) {
    if (!d->port.isOpen()) return false;
    d->port.waitForReadyRead(ms);
    d->note();
    return true;
}

QString SerialLine::failure() const {
    if (d->failed == QSerialPort::NoError) return {};
    return QStringLiteral("%1 %2 (%3)").arg(d->device, describe(d->failed), d->failedText);
}

std::unique_ptr<LinkLine> OpenSerialLine(const QString& device) {
    return SerialLine::Open(device);
}
