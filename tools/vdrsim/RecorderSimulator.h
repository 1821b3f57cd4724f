#pragma once
// A pretend recorder on a line: answers each request for a category and frame
// with that frame of the category's bytes, optionally at the pace of the real
// line and with faults put into chosen replies.
#include "SimulatorFault.h"
#include "link/LinkLine.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

struct SimulatorOptions {
    bool pace = false; // send at the line rate
    int prepareMs = 0; // frame 0 of a category comes this late
    int delayMs = 0;   // every reply starts this late
    int slowMs = 1500; // the delay of the "slow" fault
    std::vector<SimulatorFault> faults;
};

class RecorderSimulator {
  public:
    // 115200 bit/s with a start bit, 8 data bits, a parity bit and a stop bit.
    static constexpr double kLineBytesPerSecond = 115200.0 / 11.0;

    RecorderSimulator(LinkLine& line, std::map<std::uint8_t, QByteArray> categories,
                      SimulatorOptions options);

    // Where each request and fault is told (standard error in the tool).
    std::function<void(const QString&)> log;
    // Makes the device disappear (the "vanish" fault).
    std::function<void()> vanish;

    // Serves until the line fails or the device vanished. True after a vanish.
    bool serve();

  private:
    void answer(std::uint8_t code, std::uint16_t frame);
    void send(const QByteArray& bytes);
    void sleepMs(int ms);
    QByteArray frameData(std::uint8_t code, std::uint16_t frame) const;

    LinkLine& mLine;
    std::map<std::uint8_t, QByteArray> mCategories;
    SimulatorOptions mOptions;
    QByteArray mReceived;
    bool mVanished = false;
};
