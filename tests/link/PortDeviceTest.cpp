// Port numbers and their devices: the accepted range, the default serial
// devices and a device named in the settings file.
#include "link/PortDevice.h"
#include "link/TBRC.h"
#include "settings/Tools.h"
#include "tests/support/ProgramFolderTest.h"

#include "FakeLine.h"

#include <QStringList>

namespace {
class PortDeviceTest : public ProgramFolderTest {
  protected:
    FakeClock clock;
    QStringList opened;
    // A TBRC whose opener notes every device and opens all but "/dev/missing".
    TBRC brc{[this](const QString& device) -> std::unique_ptr<LinkLine> {
                 opened << device;
                 if (device == "/dev/missing") return nullptr;
                 return std::make_unique<FakeLine>(clock, true);
             },
             clock};
};

TEST_F(PortDeviceTest, PortNumbersMapToSerialDevicesWithinTheRange) {
    LoadSettings();
    struct Case {
        int port;
        bool open;
        QString device; // empty: nothing is opened
    };
    for (const Case& c :
         {Case{1, true, "/dev/ttyS0"}, Case{9, true, "/dev/ttyS8"}, Case{10, true, "/dev/ttyS9"},
          Case{99, true, "/dev/ttyS98"}, Case{0, false, ""}, Case{100, false, ""}, Case{-1, false, ""}}) {
        SCOPED_TRACE(c.port);
        opened.clear();
        EXPECT_EQ(brc.OpenPort(c.port), c.open);
        EXPECT_EQ(brc.IsOpen(), c.open);
        EXPECT_EQ(opened, c.device.isEmpty() ? QStringList() : QStringList{c.device});
        EXPECT_EQ(PortDeviceName(c.port), c.device);
    }
}

TEST_F(PortDeviceTest, TheSettingsFileNamesADeviceForAPort) {
    writeFile(
        kMakerIni,
        "[SET]\r\nCOM3Device = /dev/ttyUSB0 \r\ncom0device=/dev/ttyACM0\r\nCOM5Device=/dev/missing\r\n");
    LoadSettings();
    EXPECT_EQ(PortDeviceKey(3), "COM3Device");
    EXPECT_TRUE(brc.OpenPort(3));
    EXPECT_TRUE(brc.OpenPort(0));
    EXPECT_TRUE(brc.OpenPort(4));
    EXPECT_EQ(opened, (QStringList{"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS3"}));
    // A device that does not open leaves the port closed; an open port is closed first.
    EXPECT_FALSE(brc.OpenPort(5));
    EXPECT_FALSE(brc.IsOpen());
    EXPECT_EQ(brc.DeviceName(), "/dev/missing");
}
} // namespace
