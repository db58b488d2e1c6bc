/*
 * Tests how the USB port finds its printer: which device-instance IDs count as supported, how an
 * ID is formed from a serial number or a port path, and, over the fake bus, that the search asks
 * about devices in bus order, reads serials only of supported devices, and opens the first
 * supported device that has a printer-class interface and accepts the open. It also checks that
 * every device it opened is closed again.
 */
#include <gtest/gtest.h>

#include "tests/ports/usb/UsbTestSupport.h"

namespace
{
struct MatchCase
{
    const wchar_t* m_instanceId;
    int m_expected;
};

TEST(UsbDeviceSearch, MatchesSupportedInstanceIdPrefixesInAnyCase)
{
    // Matching is a case-insensitive prefix test: PIDs 2101, 2102 and 2103 under VID F0CA match,
    // even with no instance part or with extra digits after the PID, while a shorter PID, other
    // products, another vendor, another bus prefix, empty text or null give 0.
    const MatchCase cases[] = {
        {L"USB\\VID_F0CA&PID_2101\\A0001", 1},
        {L"usb\\vid_f0ca&pid_2102\\5&1c2d3e&0&2", 1},
        {L"Usb\\Vid_F0cA&Pid_2103\\1-4", 1},
        {L"USB\\VID_F0CA&PID_2103", 1},
        {L"USB\\VID_F0CA&PID_21031\\X", 1},
        {L"USB\\VID_F0CA&PID_2104\\A0001", 0},
        {L"USB\\VID_F0CA&PID_2100\\A0001", 0},
        {L"USB\\VID_F0CB&PID_2101\\A0001", 0},
        {L"USB\\VID_F0CA&PID_210", 0},
        {L"HID\\VID_F0CA&PID_2101\\A0001", 0},
        {L"", 0},
        {nullptr, 0},
    };
    CKX900USBPort port(std::make_shared<CFakeUsbBus>());
    for (const MatchCase& c : cases)
        EXPECT_EQ(port.MatchDeviceInstance(c.m_instanceId), c.m_expected)
            << (c.m_instanceId ? c.m_instanceId : L"(null)");
}

TEST(UsbDeviceSearch, FormsInstanceIdFromSerialNumberOrPortPath)
{
    struct Case
    {
        std::uint16_t m_vendor;
        std::uint16_t m_product;
        std::string m_serial;
        std::uint8_t m_bus;
        std::vector<std::uint8_t> m_ports;
        std::wstring m_expected;
    };
    const Case cases[] = {
        {0xF0CA, 0x2101, "Ab12-x", 1, {3}, L"USB\\VID_F0CA&PID_2101\\Ab12-x"},
        {0xF0CA, 0x2102, "", 3, {1}, L"USB\\VID_F0CA&PID_2102\\3-1"},
        {0x04B8, 0x0a0b, "", 1, {2, 4, 1}, L"USB\\VID_04B8&PID_0A0B\\1-2.4.1"},
        {0x1D6B, 0x0002, "", 2, {}, L"USB\\VID_1D6B&PID_0002\\2"},
    };
    for (const Case& c : cases)
    {
        CUsbDeviceInfo info;
        info.m_vendorId = c.m_vendor;
        info.m_productId = c.m_product;
        info.m_serialNumber = c.m_serial;
        info.m_busNumber = c.m_bus;
        info.m_portPath = c.m_ports;
        EXPECT_EQ(CUSBPort::FormDeviceInstanceId(info), c.m_expected);
    }
}

// A port that remembers every device-instance ID the search asked about.
class CRecordingUsbPort : public CKX900USBPort
{
public:
    using CKX900USBPort::CKX900USBPort;

    int MatchDeviceInstance(const wchar_t* instanceId) override
    {
        m_asked.emplace_back(instanceId);
        return CKX900USBPort::MatchDeviceInstance(instanceId);
    }

    std::vector<std::wstring> m_asked;
};

TEST(UsbDeviceSearch, AsksAboutEveryDeviceInBusOrderUntilOneOpens)
{
    auto bus = std::make_shared<CFakeUsbBus>();
    CUsbDeviceInfo hub = CFakeUsbBus::PrinterInfo(0x1D6B, 0x0002, 0);
    // With an empty port path, the hub's ID ends in just its bus number; its interface class 9 is
    // not printer class 7.
    hub.m_portPath = {};
    hub.m_interfaces = {{0, 0, 9, 0}};
    bus->Attach(hub, ScriptedPrinter());
    bus->Attach(CFakeUsbBus::PrinterInfo(OTHER_VENDOR, 0x0005, 2, "OTHER1"), ScriptedPrinter());
    CUsbDeviceInfo deep = CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2102, 4);
    deep.m_portPath = {4, 2};
    bus->Attach(deep, ScriptedPrinter());
    bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 5, "SK0005"), ScriptedPrinter());

    CRecordingUsbPort port(bus);
    std::wstring text;
    ASSERT_NE(port.QueryStatus(text), 0);
    // The other maker's device appears with its path, not its serial OTHER1, because that serial
    // is never read; the search stops at 1-4.2, so SK0005 is never asked about.
    EXPECT_EQ(port.m_asked, (std::vector<std::wstring>{L"USB\\VID_1D6B&PID_0002\\1", L"USB\\VID_04B8&PID_0005\\1-2",
                                                       L"USB\\VID_F0CA&PID_2102\\1-4.2"}));
    // The hub and the other maker's device were asked about but never opened.
    EXPECT_EQ(bus->TakeLog().front(), "open 1-4.2");
}

// Opening a device to read its serial number is a request to it: another
// maker's devices are never asked.
TEST(UsbDeviceSearch, ReadsTheSerialNumberOfSupportedDevicesOnly)
{
    auto bus = std::make_shared<CFakeUsbBus>();
    bus->Attach(CFakeUsbBus::PrinterInfo(OTHER_VENDOR, 0x0005, 2, "OTHER1"), ScriptedPrinter());
    bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2104, 3, "SK0003"), ScriptedPrinter());
    bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 5, "SK0005"), ScriptedPrinter());

    CRecordingUsbPort port(bus);
    std::wstring text;
    ASSERT_NE(port.QueryStatus(text), 0);
    // Only the device at 1-5 has a supported product; the 0x2104 device and the other maker's
    // device are listed, but their serials stay unread.
    EXPECT_EQ(bus->SerialReads(), (std::vector<std::string>{"1-5"}));
    ASSERT_FALSE(port.m_asked.empty());
    EXPECT_EQ(port.m_asked.back(), L"USB\\VID_F0CA&PID_2101\\SK0005");
}

// One device on the bus in a search scenario.
struct Attached
{
    CUsbDeviceInfo m_info;
    bool m_refuseOpen = false;
};

// Takes the description by value, so PrinterInfo's default interface list can be replaced inline
// in the case table.
CUsbDeviceInfo WithInterfaces(CUsbDeviceInfo info, std::vector<CUsbDeviceInfo::Interface> interfaces)
{
    info.m_interfaces = std::move(interfaces);
    return info;
}

struct SearchCase
{
    const char* m_name;
    std::vector<Attached> m_devices;
    std::vector<std::string> m_expectedLog; // of one status query
};

TEST(UsbDeviceSearch, OpensFirstPrinterInterfaceOfFirstSupportedDeviceThatOpens)
{
    const std::vector<std::string> none;
    // Each expected log runs open, claim, device-ID control request, close; the control index
    // carries the interface number in its high byte and the alternate setting in its low byte, as
    // claim 1.0 with 0100 and claim 0.1 with 0001 show.
    const SearchCase cases[] = {
        {"empty bus", {}, none},
        {"another maker's printer only", {{CFakeUsbBus::PrinterInfo(OTHER_VENDOR, 0x0005, 1)}}, none},
        {"unsupported product", {{CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2104, 1)}}, none},
        {"another maker's printer before ours",
         {{CFakeUsbBus::PrinterInfo(OTHER_VENDOR, 0x0005, 1)}, {CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2103, 3)}},
         {"open 1-3", "claim 0.0", "control a1 00 0000 0000 1026", "close"}},
        {"supported device without a printer interface",
         {{WithInterfaces(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), {{0, 0, 0xFF, 0x02}})},
          {CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2102, 2)}},
         {"open 1-2", "claim 0.0", "control a1 00 0000 0000 1026", "close"}},
        {"first supported printer refuses the open",
         {{CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), true},
          {CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 2)}},
         {"refused 1-1", "open 1-2", "claim 0.0", "control a1 00 0000 0000 1026", "close"}},
        {"printer interface behind another interface",
         {{WithInterfaces(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), {{0, 0, 3, 0}, {1, 0, 7, 0x03}})}},
         {"open 1-1", "claim 1.0", "control a1 00 0000 0100 1026", "close"}},
        {"printer class only in an alternate setting",
         {{WithInterfaces(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), {{0, 0, 0xFF, 0}, {0, 1, 7, 0x01}})}},
         {"open 1-1", "claim 0.1", "control a1 00 0000 0001 1026", "close"}},
    };
    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        auto bus = std::make_shared<CFakeUsbBus>();
        for (const Attached& device : c.m_devices)
        {
            auto printer = ScriptedPrinter();
            // A refused open makes the bus log "refused" for that device, and the search moves on
            // to the next one.
            printer->m_refuseOpen = device.m_refuseOpen;
            bus->Attach(device.m_info, printer);
        }
        CKX900USBPort port(bus);
        std::wstring text;
        // A status query succeeds exactly when some device got as far as the control request,
        // which is when an expected log is given.
        EXPECT_EQ(port.QueryStatus(text) != 0, !c.m_expectedLog.empty());
        EXPECT_EQ(bus->TakeLog(), c.m_expectedLog);
        // Each device the search opened must be closed again, whether or not it answered.
        EXPECT_EQ(bus->OpenCount(), 0);
    }
}

TEST(UsbDeviceSearch, ClaimRefusedMovesOnAndLeavesNothingOpen)
{
    auto bus = std::make_shared<CFakeUsbBus>();
    bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), ScriptedPrinter());
    bus->RefuseClaims(true);
    CKX900USBPort port(bus);
    std::wstring text;
    // A refused claim still ends with a close, and with no other device on the bus the query
    // fails.
    EXPECT_EQ(port.QueryStatus(text), 0);
    EXPECT_EQ(bus->TakeLog(), (std::vector<std::string>{"open 1-1", "claim 0.0", "close"}));
    EXPECT_EQ(bus->OpenCount(), 0);
}
} // namespace
