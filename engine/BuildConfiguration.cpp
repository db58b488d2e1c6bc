/*
 * Turns the build's resource strings into numbers. Each string is converted from wide text to the
 * 8-bit code page and rejected when it is longer than a byte limit. It is then parsed by the
 * NumberText readers or matched against the port-type table. That table maps both ways, so
 * PortTypeFromName and PortTypeName undo each other for its four rows.
 */
#include "engine/BuildConfiguration.h"

#include "engine/NumberText.h"
#include "engine/PortType.h"
#include "platform/AnsiCodePage.h"
#include "platform/ResourceModule.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Texts are converted into a buffer of 15 bytes and a terminator; numbers may
// take at most 10 of them.
constexpr std::size_t CONVERSION_BUFFER_BYTES = 15;
constexpr std::size_t NUMBER_TEXT_MAX_BYTES = 10;

struct PortTypeRow
{
    std::string_view name;
    int code;
};

constexpr PortTypeRow PORT_TYPE_TABLE[] = {
    {"Ethernet1", PORT_TYPE_ETHERNET1},
    {"Ethernet2", PORT_TYPE_ETHERNET2},
    {"Ethernet3", PORT_TYPE_ETHERNET3},
    {"USB", PORT_TYPE_USB},
};

char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
} // namespace

int VersionFromText(std::wstring_view text)
{
    const std::string bytes = CAnsiCodePage::FromWide(text);
    if (bytes.size() > NUMBER_TEXT_MAX_BYTES)
        return -1;
    return LeadingHundredths(bytes);
}

std::wstring FormatVersion(int version)
{
    if (version < 0)
        return L"---";
    wchar_t text[32];
    // For example, 305 prints "3.05" and 7 prints "0.07".
    std::swprintf(text, std::size(text), L"%d.%02d", version / 100, version % 100);
    return text;
}

int LoadModelId()
{
    const auto text = CResourceModule::Current().LoadString(IDS_IMAGE_MODEL_ID);
    if (!text)
        return -1;
    const std::string bytes = CAnsiCodePage::FromWide(*text);
    if (bytes.size() > NUMBER_TEXT_MAX_BYTES)
        return -1;
    return LeadingDecimalInteger(bytes);
}

int LoadPortType()
{
    const auto text = CResourceModule::Current().LoadString(IDS_PORT_KIND);
    if (!text)
        return 0;
    const std::string bytes = CAnsiCodePage::FromWide(*text);
    // A port name may use the whole 15-byte conversion buffer, not only the 10-byte limit for
    // numbers.
    if (bytes.size() > CONVERSION_BUFFER_BYTES)
        return 0;
    return PortTypeFromName(bytes);
}

int PortTypeFromName(std::string_view name)
{
    // Both sides' ASCII letters are lowered, so "usb" and "USB" both give PORT_TYPE_USB. The first
    // matching row wins.
    for (const PortTypeRow& row : PORT_TYPE_TABLE)
        if (std::ranges::equal(name, row.name, {}, ToLowerAscii, ToLowerAscii))
            return row.code;
    return 0;
}

std::string_view PortTypeName(int portType)
{
    for (const PortTypeRow& row : PORT_TYPE_TABLE)
        if (row.code == portType)
            return row.name;
    return {};
}
