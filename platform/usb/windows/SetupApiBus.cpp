/*
 * Presents the Windows USB printer interfaces as CUsbDeviceInfo records by parsing each device's
 * instance ID. ListDevices stores the interface list in m_listed and gives each device the address
 * of its index plus one. ReadSerialNumber and Open look the entry up by that address and parse its
 * instance ID again, so they only make sense against the latest listing. Open also requires the
 * vendor and product to match before it asks the print API for a handle.
 */
#include "platform/usb/windows/SetupApiBus.h"

#include "platform/usb/windows/SetupApiDevice.h"

#include <limits>

namespace
{
// The USB class code for printers.
constexpr std::uint8_t PRINTER_INTERFACE_CLASS = 7;
// The driver writes to the interface's bulk OUT endpoint itself; the number only says there is one.
constexpr std::uint8_t DRIVER_BULK_OUT = 0x01;

// ASCII-only upper-casing; other characters pass through unchanged, which is enough for the ASCII
// prefixes and hex digits compared here.
wchar_t Upper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != Upper(prefix[i]))
            return false;
    return true;
}

// Exactly digits hexadecimal digits after the prefix ("VID_F0CA").
std::optional<unsigned> HexField(std::wstring_view token, std::wstring_view prefix, std::size_t digits)
{
    // Example: "vid_f0ca" with prefix "VID_" and 4 digits has length 8, matches case-insensitively
    // and yields 0xF0CA; "VID_F0C" and "VID_F0CAX" fail the length test, and "VID_F0CG" fails on
    // the 'G'.
    if (token.size() != prefix.size() + digits || !StartsWithIgnoringCase(token, prefix))
        return std::nullopt;
    unsigned value = 0;
    for (const wchar_t c : token.substr(prefix.size()))
    {
        const wchar_t u = Upper(c);
        if (u >= L'0' && u <= L'9')
            value = value * 16 + unsigned(u - L'0');
        else if (u >= L'A' && u <= L'F')
            value = value * 16 + unsigned(u - L'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

// Empty parts are kept: splitting "a&&b" on '&' gives "a", "", "b", and an empty text gives one
// empty part.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> parts;
    for (;;)
    {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        // find returns npos for the last part, and substr(0, npos) takes the rest of the text, so
        // the push must come before this check.
        if (end == std::wstring_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}
} // namespace

CSetupApiBus::CSetupApiBus(std::shared_ptr<CUsbPrintApi> api) : m_api(std::move(api))
{
}

std::optional<CUsbDeviceInfo> CSetupApiBus::DescribeInstance(const std::wstring& instanceId)
{
    const std::vector<std::wstring_view> parts = Split(instanceId, L'\\');
    // The first part must be exactly "USB"; the size check rejects longer first parts that merely
    // start with it.
    if (parts.size() != 3 || !StartsWithIgnoringCase(parts[0], L"USB") || parts[0].size() != 3)
        return std::nullopt;

    CUsbDeviceInfo info;
    // Interface number 0 unless an MI_ token names another.
    CUsbDeviceInfo::Interface printer{0, 0, PRINTER_INTERFACE_CLASS, DRIVER_BULK_OUT};
    std::optional<unsigned> vendor;
    std::optional<unsigned> product;
    // Tokens matching none of the three forms are ignored; a repeated token overwrites the earlier
    // value.
    for (const std::wstring_view token : Split(parts[1], L'&'))
    {
        if (const std::optional<unsigned> value = HexField(token, L"VID_", 4))
            vendor = value;
        else if (const std::optional<unsigned> value = HexField(token, L"PID_", 4))
            product = value;
        else if (const std::optional<unsigned> value = HexField(token, L"MI_", 2))
            printer.number = static_cast<std::uint8_t>(*value);
    }
    if (!vendor || !product)
        return std::nullopt;
    info.m_vendorId = static_cast<std::uint16_t>(*vendor);
    info.m_productId = static_cast<std::uint16_t>(*product);
    info.m_interfaces.push_back(printer);

    // The system makes an ID up, with '&' in it, for a device that reports no serial number.
    const std::wstring_view instance = parts[2];
    // Example: "SN123" becomes the serial "SN123"; UTF-16 units of 0x80 or above each become '?'.
    if (!instance.empty() && instance.find(L'&') == std::wstring_view::npos)
    {
        for (const wchar_t c : instance)
            info.m_serialNumber.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        // Set only when a serial number was found; otherwise the field keeps its default.
        info.m_serialNumberIndex = 1;
    }
    return info;
}

std::vector<CUsbDeviceInfo> CSetupApiBus::ListDevices()
{
    // Replaces the previous listing, so an address from an earlier ListDevices call now indexes
    // the new list.
    m_listed = m_api->ListPrinterInterfaces();
    std::vector<CUsbDeviceInfo> devices;
    // Stops at 255 entries so that i + 1 fits the uint8_t address; address 0 is never handed out,
    // which is what ReadSerialNumber and Open reject.
    for (std::size_t i = 0; i < m_listed.size() && i < std::numeric_limits<std::uint8_t>::max(); ++i)
    {
        // A skipped ID still uses up its index, so the addresses handed out can have gaps.
        std::optional<CUsbDeviceInfo> info = DescribeInstance(m_listed[i].instanceId);
        if (!info)
            continue;
        // As the bus promises: no serial numbers until asked for.
        info->m_serialNumber.clear();
        info->m_deviceAddress = static_cast<std::uint8_t>(i + 1);
        devices.push_back(std::move(*info));
    }
    return devices;
}

std::string CSetupApiBus::ReadSerialNumber(const CUsbDeviceInfo& device)
{
    // Address N refers to m_listed[N - 1]; 0 or an address past the end gives an empty serial
    // number.
    if (device.m_deviceAddress == 0 || device.m_deviceAddress > m_listed.size())
        return {};
    const std::optional<CUsbDeviceInfo> info = DescribeInstance(m_listed[device.m_deviceAddress - 1].instanceId);
    return info ? info->m_serialNumber : std::string();
}

std::unique_ptr<CUsbDevice> CSetupApiBus::Open(const CUsbDeviceInfo& device)
{
    if (device.m_deviceAddress == 0 || device.m_deviceAddress > m_listed.size())
        return nullptr;
    const CUsbPrintApi::PrinterInterface& listed = m_listed[device.m_deviceAddress - 1];
    const std::optional<CUsbDeviceInfo> info = DescribeInstance(listed.instanceId);
    // A description from an older listing may now point at another entry; the vendor and product
    // check rejects it unless both happen to match.
    if (!info || info->m_vendorId != device.m_vendorId || info->m_productId != device.m_productId)
        return nullptr;
    const CUsbPrintApi::Handle handle = m_api->Open(listed.devicePath);
    if (handle == CUsbPrintApi::NO_HANDLE)
        return nullptr;
    // The device shares m_api with the bus and closes the handle when it is destroyed.
    return std::make_unique<CSetupApiDevice>(m_api, handle);
}
