/*
 * Runs CLibusbBus and CKX900USBPort against a printer that CUmockdevPrinter emulates. The tests
 * check device listing, status queries and bulk writes through the usbfs requests the printer
 * logs. Each fixture skips its tests when the process cannot see the emulated bus. The logs pin
 * the order the port must keep: detach the kernel driver, claim, select a setting, transfer,
 * release and reattach. A stalled request must still end with the driver reattached.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/usb/linux/LibusbBus.h"
#include "ports/KX900USBPort.h"
#include "tests/platform/usb/UmockdevPrinter.h"

namespace
{
using Log = std::vector<std::string>;

constexpr const char* DEVICE_ID = "MFG:Veltris;MDL:SK-1600;VER:2.10;STATUS:8000000A;";

class LibusbBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_printer.Ready())
            GTEST_SKIP() << "needs umockdev's preload library (run under umockdev-wrapper)";
    }

    CUmockdevPrinter m_printer{DEVICE_ID};
};

TEST_F(LibusbBus, ListsDevicesWithTheirIdsSerialAndInterfaces)
{
    CLibusbBus bus;
    std::vector<CUsbDeviceInfo> devices = bus.ListDevices();
    // After sorting by address, index 1 is the device with vendor 0x04B8 and index 2 is the
    // emulated printer.
    ASSERT_EQ(devices.size(), 3u);
    std::sort(devices.begin(), devices.end(),
              [](const CUsbDeviceInfo& a, const CUsbDeviceInfo& b) { return a.m_deviceAddress < b.m_deviceAddress; });

    // Listing opens nothing; the serial number is read on request only.
    EXPECT_EQ(devices[1].m_vendorId, 0x04B8);
    EXPECT_EQ(devices[1].m_serialNumber, "");
    EXPECT_NE(devices[1].m_serialNumberIndex, 0);
    // With no serial number read, the instance id ends in the bus and port path, here 1-1.
    EXPECT_EQ(CUSBPort::FormDeviceInstanceId(devices[1]), L"USB\\VID_04B8&PID_0005\\1-1");
    EXPECT_EQ(m_printer.OtherPrinterRequests(), 0);

    CUsbDeviceInfo printer = devices[2];
    EXPECT_EQ(CUSBPort::FormDeviceInstanceId(printer), L"USB\\VID_F0CA&PID_2101\\1-2");
    // Reading the serial replaces the 1-2 suffix of the id with the serial number.
    printer.m_serialNumber = bus.ReadSerialNumber(printer);
    EXPECT_EQ(CUSBPort::FormDeviceInstanceId(printer), L"USB\\VID_F0CA&PID_2101\\SK00042");
    EXPECT_EQ(printer.m_busNumber, 1);
    EXPECT_EQ(printer.m_portPath, (std::vector<std::uint8_t>{2}));
    EXPECT_EQ(printer.m_configurationIndex, 0);
    ASSERT_EQ(printer.m_interfaces.size(), 1u);
    EXPECT_EQ(printer.m_interfaces[0].interfaceClass, 7);
    EXPECT_EQ(printer.m_interfaces[0].bulkOutEndpoint, 0x01);
}

TEST_F(LibusbBus, StatusQueryTakesTheInterfaceFromTheKernelDriverAndGivesItBack)
{
    CKX900USBPort port(std::make_shared<CLibusbBus>());
    std::wstring text;
    ASSERT_NE(port.QueryStatus(text), 0) << testing::PrintToString(m_printer.TakeLog());
    EXPECT_EQ(text, L"MFG:Veltris;MDL:SK-1600;VER:2.10;STATUS:8000000A;");
    // Index 0000 names interface 0 in its high byte and setting 0 in its low byte, and 1026 is the
    // requested reply length.
    EXPECT_EQ(m_printer.TakeLog(), (Log{"detach usblp", "claim 0", "setting 0.0", "control a1 00 0000 0000 1026",
                                        "release 0", "attach usblp"}));
    EXPECT_EQ(m_printer.Driver(), "usblp");
    EXPECT_EQ(m_printer.OtherPrinterRequests(), 0);
}

TEST_F(LibusbBus, WritesGoToTheBulkOutEndpointWithinOneClaim)
{
    // 2 * 102400 + 77 = 204877 bytes, which is not a multiple of 102400. The i % 253 pattern makes
    // misplaced bytes show in the comparison.
    std::vector<std::uint8_t> data(2 * 102400 + 77);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i % 253);

    CKX900USBPort port(std::make_shared<CLibusbBus>());
    ASSERT_NE(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0)
        << testing::PrintToString(m_printer.TakeLog());

    // libusb cuts each piece into URBs of its own size; only their sum is ours.
    Log log = m_printer.TakeLog();
    // Six lines at least: three opening lines, one bulk line and two closing lines.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 3), (Log{"detach usblp", "claim 0", "setting 0.0"}));
    EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"release 0", "attach usblp"}));
    std::size_t written = 0;
    for (auto line = log.begin() + 3; line != log.end() - 2; ++line)
    {
        ASSERT_EQ(line->rfind("bulk 01 ", 0), 0u) << *line;
        // Each line reads "bulk 01 <length>", and the number after the 8-character prefix is
        // summed.
        written += std::stoul(line->substr(8));
    }
    EXPECT_EQ(written, data.size());
    EXPECT_EQ(m_printer.Received(), data);
    EXPECT_EQ(m_printer.Driver(), "usblp");
    EXPECT_EQ(m_printer.OtherPrinterRequests(), 0);
}

TEST_F(LibusbBus, StallsFailTheOperationAndStillGiveTheInterfaceBack)
{
    std::vector<std::uint8_t> data(1000, 0x5A);
    CKX900USBPort port(std::make_shared<CLibusbBus>());

    // The status request stalls, and the port must report failure with empty text and still
    // reattach usblp.
    m_printer.StallDeviceId();
    std::wstring text;
    EXPECT_EQ(port.QueryStatus(text), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(m_printer.Driver(), "usblp");

    m_printer.StallBulkOut();
    EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0);
    EXPECT_TRUE(m_printer.Received().empty());
    EXPECT_EQ(m_printer.Driver(), "usblp");
    const Log log = m_printer.TakeLog();
    // Two attaches: one after the failed query and one after the failed write.
    EXPECT_EQ(std::count(log.begin(), log.end(), "attach usblp"), 2) << testing::PrintToString(log);
}
TEST_F(LibusbBus, StalledWriteLeavesTheEndpointClearedForTheRetry)
{
    const std::vector<std::uint8_t> data(1000, 0x5A);
    CKX900USBPort port(std::make_shared<CLibusbBus>());
    // Only the next bulk URB stalls, and the endpoint then stays halted until it is cleared. The
    // second send therefore succeeds only if the port cleared the halt.
    m_printer.HaltBulkOut();
    EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0);
    const Log log = m_printer.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "clear halt 01"), log.end()) << testing::PrintToString(log);

    EXPECT_NE(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0)
        << testing::PrintToString(m_printer.TakeLog());
    EXPECT_EQ(m_printer.Received(), data);
}

TEST_F(LibusbBus, SettingRequestThatStallsIsToleratedForTheOnlySetting)
{
    // Selecting the setting fails with EPIPE, yet the query must still succeed.
    m_printer.StallSetInterface();
    CKX900USBPort port(std::make_shared<CLibusbBus>());
    std::wstring text;
    EXPECT_NE(port.QueryStatus(text), 0) << testing::PrintToString(m_printer.TakeLog());
    EXPECT_EQ(text, L"MFG:Veltris;MDL:SK-1600;VER:2.10;STATUS:8000000A;");
}

// The printer driver leaves the interface on its bidirectional setting 1.
class LibusbBusTwoSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_printer.Ready())
            GTEST_SKIP() << "needs umockdev's preload library (run under umockdev-wrapper)";
    }

    // true gives the interface two settings and starts it on setting 1.
    CUmockdevPrinter m_printer{DEVICE_ID, true};
};

TEST_F(LibusbBusTwoSettings, ChosenSettingIsSelectedAfterTheDriverLetGo)
{
    CKX900USBPort port(std::make_shared<CLibusbBus>());
    std::wstring text;
    ASSERT_NE(port.QueryStatus(text), 0) << testing::PrintToString(m_printer.TakeLog());
    // Setting 0.0 is selected even though the driver left the interface on setting 1.
    EXPECT_EQ(m_printer.TakeLog(), (Log{"detach usblp", "claim 0", "setting 0.0", "control a1 00 0000 0000 1026",
                                        "release 0", "attach usblp"}));

    // Reattaching put the interface back on setting 1. With the set-interface request stalled,
    // setting 1 stays current and the request's index low byte 0 no longer matches it, so the
    // query fails.
    m_printer.StallSetInterface();
    EXPECT_EQ(port.QueryStatus(text), 0);
    EXPECT_EQ(m_printer.Driver(), "usblp");
}
} // namespace
