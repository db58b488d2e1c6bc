// The Windows USB backend through a fake at the Win32 boundary: SetupAPI,
// CreateFile, the device-ID I/O control and WriteFile are stood in for,
// since Wine has no USB printer class. What a real printer on a real
// Windows machine does with them only such a machine can show.
#include "platform/usb/windows/SetupApiBus.h"
#include "platform/usb/SystemUsbBus.h"
#include "platform/usb/windows/Win32UsbPrintApi.h"
#include "ports/BootCommand.h"
#include "ports/KX900USBPort.h"
#include "ports/OpenCodeTable.h"
#include "tests/platform/usb/windows/FakeUsbPrintApi.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr const wchar_t* SKYLARK = L"USB\\VID_F0CA&PID_2101\\SN0042";
constexpr const wchar_t* OTHER_MAKER = L"USB\\VID_04B8&PID_0005\\X123";
constexpr const char* DEVICE_ID = "MFG:Veltris;MDL:SK-1600;VER:2.10;STATUS:8000000A;";

// The reply as a printer frames it: a length counting itself, then the text.
std::vector<std::uint8_t> Framed(std::string_view text, bool littleEndian = false)
{
    const std::size_t length = text.size() + 2;
    std::vector<std::uint8_t> reply(length);
    reply[littleEndian ? 1 : 0] = std::uint8_t(length >> 8);
    reply[littleEndian ? 0 : 1] = std::uint8_t(length);
    std::copy(text.begin(), text.end(), reply.begin() + 2);
    return reply;
}

struct Bench
{
    std::shared_ptr<CFakeUsbPrintApi> api = std::make_shared<CFakeUsbPrintApi>();
    std::shared_ptr<CSetupApiBus> bus = std::make_shared<CSetupApiBus>(api);
    CKX900USBPort port{bus};
};
} // namespace

TEST(SetupApiBus, InstanceIdsTellVendorProductInterfaceAndSerialNumber)
{
    struct Case
    {
        const wchar_t* instanceId;
        bool described;
        std::uint16_t vendor;
        std::uint16_t product;
        std::uint8_t interfaceNumber;
        const char* serialNumber;
    };
    const Case cases[] = {
        {L"USB\\VID_F0CA&PID_2101\\SN0042", true, 0xF0CA, 0x2101, 0, "SN0042"},
        {L"usb\\vid_f0ca&pid_2103\\abc", true, 0xF0CA, 0x2103, 0, "abc"},
        {L"USB\\VID_F0CA&PID_2102&MI_01\\7&2A3B4C5D&0&0001", true, 0xF0CA, 0x2102, 1, ""},
        {L"USB\\VID_F0CA&PID_2101\\6&1A2B3C&0&1", true, 0xF0CA, 0x2101, 0, ""},
        {L"USBPRINT\\VELTRISSK-16004E5A\\7&1&0&USB001", false, 0, 0, 0, ""},
        {L"USB\\VID_F0CA\\SN0042", false, 0, 0, 0, ""},
        {L"USB\\VID_F0CA&PID_21\\SN0042", false, 0, 0, 0, ""},
        {L"USB\\VID_F0CA&PID_21GG\\SN0042", false, 0, 0, 0, ""},
        {L"USB\\VID_F0CA&PID_2101", false, 0, 0, 0, ""},
        {L"", false, 0, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.instanceId)));
        const std::optional<CUsbDeviceInfo> info = CSetupApiBus::DescribeInstance(c.instanceId);
        ASSERT_EQ(info.has_value(), c.described);
        if (!info)
            continue;
        EXPECT_EQ(info->m_vendorId, c.vendor);
        EXPECT_EQ(info->m_productId, c.product);
        EXPECT_EQ(info->m_serialNumber, c.serialNumber);
        ASSERT_EQ(info->m_interfaces.size(), 1u);
        EXPECT_EQ(info->m_interfaces[0].number, c.interfaceNumber);
        EXPECT_EQ(info->m_interfaces[0].interfaceClass, 7);
        EXPECT_NE(info->m_interfaces[0].bulkOutEndpoint, 0);
    }
}

// Another maker's printer is listed first and never opened; the supported one
// answers with its device ID, whose framing the port mends as on Linux.
TEST(SetupApiBus, StatusQueryOpensOnlyTheSupportedPrinter)
{
    for (const bool littleEndian : {false, true})
    {
        SCOPED_TRACE(littleEndian ? "little-endian length" : "big-endian length");
        Bench bench;
        bench.api->Attach({OTHER_MAKER, Framed("MDL:Other;"), -1, {}});
        bench.api->Attach({SKYLARK, Framed(DEVICE_ID, littleEndian), -1, {}});
        std::wstring text;
        EXPECT_NE(bench.port.QueryStatus(text), 0);
        EXPECT_EQ(text, L"MFG:Veltris;MDL:SK-1600;VER:2.10;STATUS:8000000A;");
        EXPECT_EQ(bench.api->TakeLog(), (std::vector<std::string>{"list", "open printer2", "device-id 1026", "close"}));
        EXPECT_EQ(bench.api->OpenHandles(), 0);
    }
}

TEST(SetupApiBus, WithoutASupportedPrinterNothingIsOpened)
{
    Bench bench;
    bench.api->Attach({OTHER_MAKER, Framed("MDL:Other;"), -1, {}});
    bench.api->Attach({L"USB\\VID_F0CA&PID_2199\\SN1", Framed(DEVICE_ID), -1, {}});
    std::wstring text;
    EXPECT_EQ(bench.port.QueryStatus(text), 0);
    EXPECT_EQ(bench.port.EnterUpdateMode(), 0);
    for (const std::string& call : bench.api->TakeLog())
        EXPECT_EQ(call, "list");
}

// The image goes in pieces of the chunk size, each write on a handle of its
// own; all the printer took is the image.
TEST(SetupApiBus, DataGoesInPiecesAndArrivesWhole)
{
    Bench bench;
    const std::wstring path = bench.api->Attach({SKYLARK, Framed(DEVICE_ID), -1, {}});
    std::string image(10000, '\0');
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 31 + 7);
    EXPECT_EQ(bench.port.SendData(reinterpret_cast<const std::uint8_t*>(image.data()),
                                  static_cast<std::uint32_t>(image.size()), 4096),
              1);
    EXPECT_EQ(bench.api->At(path).received, image);
    EXPECT_EQ(bench.api->TakeLog(),
              (std::vector<std::string>{"list", "open printer1", "write 4096", "write 4096", "write 1808", "close"}));
    EXPECT_EQ(bench.api->OpenHandles(), 0);
}

TEST(SetupApiBus, UpdateModeSendsOpenCodeMonitorCommandAndBootPacket)
{
    Bench bench;
    const std::wstring path = bench.api->Attach({SKYLARK, Framed(DEVICE_ID), -1, {}});
    EXPECT_EQ(bench.port.EnterUpdateMode(), 1);
    const std::string openCode = COpenCodeTable::Get(COpenCodeTable::CODE_A);
    const std::string expected = openCode + std::string(CBootCommand::MONITOR_COMMAND) +
                                 std::string(CBootCommand::PACKET.begin(), CBootCommand::PACKET.end());
    EXPECT_EQ(bench.api->At(path).received, expected);
    EXPECT_EQ(bench.api->OpenHandles(), 0);
}

// A write the interface took only in part, or not at all, fails the send.
TEST(SetupApiBus, AShortOrFailedWriteFailsTheSend)
{
    for (const long takes : {100L, 0L, -2L})
    {
        SCOPED_TRACE(takes);
        Bench bench;
        bench.api->Attach({SKYLARK, Framed(DEVICE_ID), takes, {}});
        const std::string image(5000, 'x');
        EXPECT_EQ(bench.port.SendData(reinterpret_cast<const std::uint8_t*>(image.data()),
                                      static_cast<std::uint32_t>(image.size()), 4096),
                  0);
        EXPECT_EQ(bench.api->OpenHandles(), 0);
    }
}

// The real calls under Wine, which has no USB printer class: nothing is
// listed, and the port finds no printer rather than failing otherwise.
TEST(SetupApiBus, TheSystemListsNoPrinterUnderWine)
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr)
        GTEST_SKIP() << "not under Wine: printers may be attached here";
    CWin32UsbPrintApi api;
    EXPECT_TRUE(api.ListPrinterInterfaces().empty());
    EXPECT_TRUE(CreateSystemUsbBus()->ListDevices().empty());
    CKX900USBPort port;
    std::wstring text;
    EXPECT_EQ(port.QueryStatus(text), 0);
}
