#pragma once
// The recorder's end of a pseudo-terminal pair: the simulator serves on the
// master side, and the analyser opens the slave device as its serial port.
// The simulator keeps the slave open itself as well, so that the analyser can
// open and close it as often as it likes without the master seeing a hangup.
#include "link/LinkLine.h"

#include <QString>
#include <memory>

class PtyLine : public LinkLine {
  public:
    // A new pair; null when the system refuses one (error says why).
    static std::unique_ptr<PtyLine> Create(QString* error = nullptr);
    ~PtyLine() override;

    // The device the analyser opens, /dev/pts/N.
    const QString& devicePath() const { return mSlavePath; }
    // Closes both ends: the analyser's port then fails as a pulled cable does.
    void vanish();

    qint64 bytesWaiting() override;
    qint64 read(std::uint8_t* data, qint64 count) override;
    bool write(const std::uint8_t* data, qint64 count) override;
    void purge() override;
    bool waitForBytes(int ms) override;
    QString failure() const override { return mFailure; }

  private:
    PtyLine() = default;

    int mMaster = -1;
    int mSlave = -1;
    QString mSlavePath;
    QString mFailure;
};
