/*
 * Checks how the KX900 USB port reads a printer's device ID. It first tests the static framing
 * that turns a raw reply into text, then runs whole status queries against a fake bus whose log
 * records each open, claim, control request and close. Replies come either as framed text from
 * ScriptedPrinter or as raw bytes in m_deviceIdReply. Every query, passing or failing, must leave
 * no device open.
 */
#include <gtest/gtest.h>

#include "tests/ports/usb/UsbTestSupport.h"

namespace
{
// Puts literal bytes, usually the two length bytes, ahead of the characters of tail, so a case can
// pair any length field with readable text.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> head, std::string_view tail = {})
{
    std::vector<std::uint8_t> bytes(head);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

struct FramingCase
{
    const char* m_name;
    std::vector<std::uint8_t> m_reply;
    std::string m_expected;
};

TEST(UsbDeviceIdFraming, TextIsBoundedByLengthFieldAndReceivedBytes)
{
    const std::string text = "MDL:SK-1600;VER:2.10;STATUS:8000000A;"; // 37 bytes
    const std::string full(1022, 'x');
    // The length field counts its own two bytes. {0x00, 39} read high byte first is 39, which
    // leaves all 37 text bytes, while {0x00, 0x08} leaves 6 and cuts "MDL:X;VER:1.00;" to
    // "MDL:X;". Whatever the field says, no more than 1024 text bytes come back: 1100 'z' give
    // 1024.
    const FramingCase cases[] = {
        {"nothing received", {}, ""},
        {"half a length field", {0x00}, ""},
        {"length field alone", {0x00, 0x02}, ""},
        {"zero length", Bytes({0x00, 0x00}, "MDL:X;"), ""},
        {"big-endian length", Bytes({0x00, 39}, text), text},
        {"length shorter than data", Bytes({0x00, 0x08}, "MDL:X;VER:1.00;"), "MDL:X;"},
        {"length larger than data", Bytes({0x01, 0x00}, "MDL:X;VER:1.00;"), "MDL:X;VER:1.00;"},
        {"little-endian length", Bytes({39, 0x00}, text), text},
        {"little-endian length shorter than data", Bytes({0x08, 0x00}, "MDL:X;VER:1.00;"), "MDL:X;"},
        {"neither reading fits", Bytes({0xFF, 0x7F}, "MDL:X;"), "MDL:X;"},
        {"big-endian wins when both fit", Bytes({0x00, 0x05}, "MDL:X;"), "MDL"},
        {"exactly 1024 bytes", Bytes({0x04, 0x00}, full), full},
        {"full buffer cut from a longer reply", Bytes({0x05, 0x01}, std::string(1024, 'y')), std::string(1024, 'y')},
        {"more than the buffer", Bytes({0x05, 0x01}, std::string(1100, 'z')), std::string(1024, 'z')},
    };
    for (const FramingCase& c : cases)
        EXPECT_EQ(CUSBPort::DeviceIdText(c.m_reply.data(), c.m_reply.size()), c.m_expected) << c.m_name;
    // A null pointer gives empty text even when the size is nonzero.
    EXPECT_EQ(CUSBPort::DeviceIdText(nullptr, 10), "");
}

TEST(UsbStatusQuery, SendsGetDeviceIdAndConvertsTheText)
{
    auto bus = std::make_shared<CFakeUsbBus>();
    CUsbDeviceInfo info = CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1);
    info.m_configurationIndex = 1;
    // Only the second entry has class 7, and the claim goes to it, as interface 2, alternate
    // setting 1.
    info.m_interfaces = {{2, 0, 0xFF, 0x01}, {2, 1, 7, 0x01}};
    bus->Attach(info, ScriptedPrinter("MFG:Veltris;MDL:SK-980;VER:2.50;STATUS:8000000A;"));

    CKX900USBPort port(bus);
    std::wstring text;
    EXPECT_NE(port.QueryStatus(text), 0);
    EXPECT_EQ(text, L"MFG:Veltris;MDL:SK-980;VER:2.50;STATUS:8000000A;");
    // a1 00 is the USB printer class's GET_DEVICE_ID read from an interface. 0001 matches the
    // configuration index set above, 0201 carries interface 2 in the high byte and alternate
    // setting 1 in the low byte, and 1026 is the 1024-byte text buffer plus the two length bytes.
    EXPECT_EQ(bus->TakeLog(),
              (std::vector<std::string>{"open 1-1", "claim 2.1", "control a1 00 0001 0201 1026", "close"}));
    EXPECT_EQ(bus->OpenCount(), 0);
}

TEST(UsbStatusQuery, LongRepliesKeepTheirTextUpToTheBuffer)
{
    const std::string head = "MDL:SK-1600;VER:2.10;STATUS:8000000A;";
    struct Case
    {
        std::size_t m_textLength;
        std::string m_extra; // sent after the framed text
        std::size_t m_expected;
    };
    // At 1022 bytes the length field, not the extra bytes sent after it, ends the answer. At 1100
    // bytes the answer stops at 1024.
    const Case cases[] = {
        {1022, "beyond the buffer", 1022},
        {1023, "", 1023},
        {1024, "", 1024},
        {1100, "", 1024},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_textLength);
        // Pads the readable head with 'x' up to m_textLength, so every answer can still be checked
        // by its first 12 characters.
        const std::string text = head + std::string(c.m_textLength - head.size(), 'x');
        std::vector<std::uint8_t> reply = FramedDeviceId(text);
        reply.insert(reply.end(), c.m_extra.begin(), c.m_extra.end());
        auto bus = std::make_shared<CFakeUsbBus>();
        auto printer = std::make_shared<CScriptedUsbPrinter>();
        printer->m_deviceIdReply = reply;
        bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), printer);

        CKX900USBPort port(bus);
        std::wstring answer;
        EXPECT_NE(port.QueryStatus(answer), 0);
        EXPECT_EQ(answer.size(), c.m_expected);
        EXPECT_EQ(answer.substr(0, 12), L"MDL:SK-1600;");
    }
}

TEST(UsbStatusQuery, FailsOnStallEmptyTextOrMissingPrinter)
{
    struct Case
    {
        const char* m_name;
        bool m_attach;
        std::optional<std::vector<std::uint8_t>> m_reply;
    };
    // nullopt makes the scripted printer stall the request. {0x00, 0x02} is a length that counts
    // only itself, so the text is empty, and that counts as a failure too.
    const Case cases[] = {
        {"request stalls", true, std::nullopt},
        {"no bytes", true, std::vector<std::uint8_t>{}},
        {"empty text", true, std::vector<std::uint8_t>{0x00, 0x02}},
        {"no printer", false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        auto bus = std::make_shared<CFakeUsbBus>();
        if (c.m_attach)
        {
            auto printer = std::make_shared<CScriptedUsbPrinter>();
            printer->m_deviceIdReply = c.m_reply;
            bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), printer);
        }
        CKX900USBPort port(bus);
        std::wstring text;
        EXPECT_EQ(port.QueryStatus(text), 0);
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(bus->OpenCount(), 0);
    }
}
} // namespace
