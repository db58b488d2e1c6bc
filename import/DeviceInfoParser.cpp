/*
 * Reads one printer from the device-list text: the model name, the port type, and then either the
 * address or the USB port name, depending on that type. Numbers go through a saturating decimal
 * reader, and the address then has its byte order reversed. Running out of memory is swallowed,
 * and the return value counts only what was actually appended.
 */
#include "import/DeviceInfoParser.h"

#include <limits>
#include <memory>
#include <new>

namespace
{
constexpr std::wstring_view MODEL_NAME_TAG = L"strLongModelName";
constexpr std::wstring_view PORT_TYPE_TAG = L"ePortType";
constexpr std::wstring_view ADDRESS_TAG = L"uchIP";
constexpr std::wstring_view USB_PORT_NAME_TAG = L"strUSBPortName";

constexpr std::int64_t INT32_LOWEST = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGHEST = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t UINT32_HIGHEST = std::numeric_limits<std::uint32_t>::max();

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// A decimal number saturated to [lowest, highest], read by hand so that the
// process locale has no say in it.
std::int64_t ReadDecimal(std::wstring_view text, std::int64_t lowest, std::int64_t highest)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';

    // For a negative number the limit is -lowest. With INT32_LOWEST that allows a magnitude of
    // 2147483648, one more than INT32_HIGHEST.
    const std::int64_t limit = negative ? -lowest : highest;
    std::int64_t magnitude = 0;
    // Once the magnitude passes the limit, later digits are skipped. That keeps it below about ten
    // times the limit, well inside 64 bits, and it is then clamped. "99999999999" read against
    // INT32_HIGHEST gives 2147483647.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (text[i] - L'0');
    if (magnitude > limit)
        magnitude = limit;
    return negative ? -magnitude : magnitude;
}

// The file holds the address's bytes in network order read as a little-endian
// 32-bit number, written signed or unsigned; either spelling is the same four
// bytes. The first octet goes to the most significant byte whatever the host.
std::uint32_t ReadAddress(std::wstring_view text)
{
    // Because the range spans both signed and unsigned 32-bit values, "-1" and "4294967295" both
    // become 0xFFFFFFFF. The file value 16777343 (0x0100007F) swaps to 0x7F000001.
    const auto bytes = static_cast<std::uint32_t>(ReadDecimal(text, INT32_LOWEST, UINT32_HIGHEST));
    return (bytes & 0xFFu) << 24 | (bytes & 0xFF00u) << 8 | (bytes & 0xFF0000u) >> 8 | bytes >> 24;
}
}

std::wstring ExtractTag(std::wstring_view text, std::wstring_view tag)
{
    const std::wstring opening = L"<" + std::wstring(tag) + L">";
    const std::wstring closing = L"</" + std::wstring(tag) + L">";
    const std::size_t start = text.find(opening);
    if (start == std::wstring_view::npos)
        return {};
    const std::size_t contentStart = start + opening.size();
    // The closing tag is searched for only after the opening one, so a "</tag>" that stands before
    // "<tag>" is ignored.
    const std::size_t end = text.find(closing, contentStart);
    if (end == std::wstring_view::npos)
        return {};
    return std::wstring(text.substr(contentStart, end - contentStart));
}

std::int32_t ExtractTagInt(std::wstring_view text, std::wstring_view tag)
{
    return static_cast<std::int32_t>(ReadDecimal(ExtractTag(text, tag), INT32_LOWEST, INT32_HIGHEST));
}

int ParseDeviceInfo(std::wstring_view text, CPortInfoList& list)
{
    // Counting against the size taken beforehand makes the result 0 when Add throws before
    // anything is appended.
    const std::size_t sizeBefore = list.GetSize();
    if (text.empty())
        return 0;
    try
    {
        std::wstring model = ExtractTag(text, MODEL_NAME_TAG);
        // Missing or non-numeric text reads as 0, which equals KIND_NETWORK. A list without
        // ePortType is therefore taken as a network printer, and a missing address likewise reads
        // as 0.
        switch (ExtractTagInt(text, PORT_TYPE_TAG))
        {
        case CPortInfo::KIND_NETWORK:
            list.Add(std::make_unique<CPortInfo>(std::move(model), ReadAddress(ExtractTag(text, ADDRESS_TAG))));
            break;
        case CPortInfo::KIND_USB:
            list.Add(std::make_unique<CPortInfo>(std::move(model), ExtractTag(text, USB_PORT_NAME_TAG)));
            break;
        // Any other port type appends nothing, and the function returns 0.
        default:
            break;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    return static_cast<int>(list.GetSize() - sizeBefore);
}
