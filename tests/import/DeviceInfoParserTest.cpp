/*
 * Tests the routines that pull fields out of a device-list text. ExtractTag finds the first
 * element with an exact, attribute-free tag and returns its raw content. ExtractTagInt reads that
 * content as a clamped signed decimal. ParseDeviceInfo combines the first occurrence of each field
 * into at most one CPortInfo appended to a list. Expected addresses are built with Address, so
 * each case states the dotted form it expects.
 */
#include "import/DeviceInfoParser.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
constexpr std::uint32_t Address(unsigned a, unsigned b, unsigned c, unsigned d)
{
    // Packs the first octet into the top byte, so Address(192, 168, 1, 1) is 0xC0A80101. The
    // device list stores the same address with its bytes the other way round: 16885952 is
    // 0x0101A8C0.
    return a << 24 | b << 16 | c << 8 | d;
}
}

TEST(ExtractTag, TakesTheFirstElementAsPlainText)
{
    // Each case shows one matching rule. The open tag must be exactly <a>, with no attributes and
    // the same case. The first open tag is taken and the first close tag after it ends the
    // content, so nesting is not followed and comments are not skipped. Entities and line ends
    // come back undecoded, and an unclosed or unopened element gives empty text.
    const struct
    {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"<a>x</a>", L"x"},
        {L"<a>  x </a>", L"  x "},
        {L"<a></a>", L""},
        {L"<a>x</a><a>y</a>", L"x"},
        {L"</a><a>y</a>", L"y"},
        {L"<ab>x</ab><a>y</a>", L"y"},
        {L"<a>x", L""},
        {L"x</a>", L""},
        {L"<a id=\"1\">x</a>", L""},
        {L"<A>x</A>", L""},
        {L"<a>x</A></a>", L"x</A>"},
        {L"<a><a>x</a></a>", L"<a>x"},
        {L"<!-- <a>old</a> --><a>new</a>", L"old"},
        {L"<a>&lt;&#65;</a>", L"&lt;&#65;"},
        {L"<a>line\r\nline</a>", L"line\r\nline"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtractTag(c.text, L"a"), c.expected) << testing::PrintToString(std::wstring(c.text));
}

// Leading blanks (space, tab, CR, LF) and one sign are accepted, and digits are read up to the
// first non-digit. A sign must be followed directly by a digit, so "- 5" reads 0, and "0x10" stops
// at the x. Values past either end of int32 saturate instead of wrapping.
TEST(ExtractTagInt, ReadsSignedDecimalClampedTo32Bits)
{
    const struct
    {
        const wchar_t* content;
        std::int32_t expected;
    } cases[] = {
        {L"42", 42},
        {L" \t\r\n-7", -7},
        {L"+5", 5},
        {L"12abc", 12},
        {L"1 2", 1},
        {L"", 0},
        {L"abc", 0},
        {L"- 5", 0},
        {L"0x10", 0},
        {L"\u0663", 0}, // a digit, but not a decimal digit of this format
        {L"2147483647", 2147483647},
        {L"2147483648", 2147483647},
        {L"99999999999999999999999", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"-2147483649", -2147483647 - 1},
        {L"-99999999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
    {
        const std::wstring text = L"<n>" + std::wstring(c.content) + L"</n>";
        EXPECT_EQ(ExtractTagInt(text, L"n"), c.expected) << testing::PrintToString(text);
    }
    EXPECT_EQ(ExtractTagInt(L"<m>5</m>", L"n"), 0) << "a missing element reads as 0";
}

TEST(ParseDeviceInfo, BuildsOneRecordFromTheFirstOccurrenceOfEachElement)
{
    struct Expected
    {
        std::int32_t kind;
        const wchar_t* model;
        const wchar_t* usbPortName;
        std::uint32_t address;
    };
    // -99999999999 stops at -2^31, bits 0x80000000, which reversed is 0.0.0.128. The
    // several-printers case shows that only the first Device's fields are taken, still as one
    // record.
    const struct
    {
        const char* what;
        const wchar_t* text;
        std::optional<Expected> expected;
    } cases[] = {
        {"network printer (1 x 2^24 + 1 x 2^16 + 168 x 2^8 + 192)",
         L"<strLongModelName>SK-1600</strLongModelName><ePortType>0</ePortType><uchIP>16885952</uchIP>",
         Expected{0, L"SK-1600", L"", Address(192, 168, 1, 1)}},
        {"no element at all", L"<Device/>", Expected{0, L"", L"", 0}},
        {"USB printer, blank before the type",
         L"<strLongModelName>SK-980</strLongModelName><ePortType> 1</ePortType>"
         L"<uchIP>16885952</uchIP><strUSBPortName>USB001</strUSBPortName>",
         Expected{1, L"SK-980", L"USB001", 0}},
        {"network printer ignores the USB port name",
         L"<ePortType>0</ePortType><strUSBPortName>USB001</strUSBPortName>", Expected{0, L"", L"", 0}},
        {"USB printer without a port name", L"<ePortType>1</ePortType>", Expected{1, L"", L"", 0}},
        {"another port type", L"<strLongModelName>SK-1600</strLongModelName><ePortType>2</ePortType>", std::nullopt},
        {"negative port type", L"<ePortType>-1</ePortType>", std::nullopt},
        {"blanks kept in the model name", L"<strLongModelName>  SK-1600 </strLongModelName>",
         Expected{0, L"  SK-1600 ", L"", 0}},
        {"type with an attribute is not found", L"<ePortType kind=\"usb\">1</ePortType>", Expected{0, L"", L"", 0}},
        {"type in another case is not found", L"<EPORTTYPE>1</EPORTTYPE>", Expected{0, L"", L"", 0}},
        {"model in another case is not found", L"<strlongmodelname>SK-1600</strlongmodelname>",
         Expected{0, L"", L"", 0}},
        {"address -1", L"<uchIP>-1</uchIP>", Expected{0, L"", L"", Address(255, 255, 255, 255)}},
        {"address 4294967295, its unsigned spelling", L"<uchIP>4294967295</uchIP>",
         Expected{0, L"", L"", Address(255, 255, 255, 255)}},
        {"address with a last octet above 127, signed", L"<uchIP>-939415360</uchIP>",
         Expected{0, L"", L"", Address(192, 168, 1, 200)}},
        {"the same address, unsigned", L"<uchIP>3355551936</uchIP>", Expected{0, L"", L"", Address(192, 168, 1, 200)}},
        {"address beyond 32 bits saturates", L"<uchIP>99999999999</uchIP>",
         Expected{0, L"", L"", Address(255, 255, 255, 255)}},
        {"address below 32 bits saturates", L"<uchIP>-99999999999</uchIP>",
         Expected{0, L"", L"", Address(0, 0, 0, 128)}},
        {"several printers",
         L"<Devices><Device><strLongModelName>SK-1600</strLongModelName><ePortType>0</ePortType></Device>"
         L"<Device><strLongModelName>SK-980</strLongModelName><ePortType>1</ePortType>"
         L"<uchIP>16885952</uchIP></Device></Devices>",
         Expected{0, L"SK-1600", L"", Address(192, 168, 1, 1)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPortInfoList list;
        // The return value must equal the number of records added, here 0 or 1, and the list
        // starts empty, so its size must match.
        const int appended = ParseDeviceInfo(c.text, list);
        ASSERT_EQ(appended, c.expected ? 1 : 0);
        ASSERT_EQ(list.GetSize(), std::size_t(appended));
        if (!c.expected)
            continue;
        const CPortInfo& info = *list.GetAt(0);
        EXPECT_EQ(info.m_kind, c.expected->kind);
        EXPECT_EQ(info.m_modelName, c.expected->model);
        EXPECT_EQ(info.m_usbPortName, c.expected->usbPortName);
        EXPECT_EQ(info.m_ipAddress, c.expected->address);
    }
}

// Records already in the list stay in place. Empty text appends nothing and returns 0, and a new
// USB record goes after the existing one, which stays the same object at index 0.
TEST(ParseDeviceInfo, AppendsAfterWhatTheListHolds)
{
    CPortInfoList list;
    list.Add(std::make_unique<CPortInfo>(L"earlier", Address(10, 0, 0, 1)));
    const CPortInfo* earlier = list.GetAt(0);

    EXPECT_EQ(ParseDeviceInfo(L"", list), 0);
    EXPECT_EQ(ParseDeviceInfo(L"<ePortType>1</ePortType><strUSBPortName>USB002</strUSBPortName>", list), 1);
    ASSERT_EQ(list.GetSize(), 2u);
    EXPECT_EQ(list.GetAt(0), earlier);
    EXPECT_EQ(list.GetAt(1)->m_usbPortName, L"USB002");
}
