/*
 * Turns command-line text into a printer target and a target back into a label. Parse splits an
 * optional kind prefix at the first colon and reads the address with the strict parser below. It
 * then refuses addresses no single printer has and kinds without a network name. Network and Usb
 * are the only ways to build a target.
 */
#include "tools/cli/PrinterTarget.h"

#include "engine/BuildConfiguration.h"
#include "engine/PortType.h"
#include "ports/PrinterAddress.h"

namespace
{
/*
 * Dotted decimal, four parts of 0 to 255 without leading zeros, nothing else:
 * as inet_pton reads it, refusing the short and octal forms inet_aton takes.
 * Read here, so that every platform reads an address alike.
 */
std::optional<std::uint32_t> ParseAddress(std::string_view text)
{
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0)
        {
            if (text.empty() || text.front() != '.')
                return std::nullopt;
            text.remove_prefix(1);
        }
        std::size_t digits = 0;
        unsigned value = 0;
        // At most three digits are read per part, so "1234.0.0.1" stops after "123" and then fails
        // on the missing dot.
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 3)
            value = value * 10 + unsigned(text[digits++] - '0');
        if (digits == 0 || value > 255 || (digits > 1 && text.front() == '0'))
            return std::nullopt;
        text.remove_prefix(digits);
        address = (address << 8) | value;
    }
    // Anything after the fourth part, such as a fifth part, refuses the whole text.
    if (!text.empty())
        return std::nullopt;
    return address;
}
} // namespace

std::optional<CPrinterTarget> CPrinterTarget::Parse(std::string_view text, int defaultKind, std::string& error)
{
    int kind = defaultKind;
    std::string_view addressText = text;
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos)
    {
        // Only the first colon splits, so any later colon stays in the address text and fails
        // there.
        kind = PortTypeFromName(text.substr(0, colon));
        if (KindName(kind).empty())
        {
            error = "unknown connection kind in " + std::string(text) + " (Ethernet1, Ethernet2 or Ethernet3)";
            return std::nullopt;
        }
        addressText = text.substr(colon + 1);
    }
    // The address is checked before a missing kind, so a bad address is reported as such even when
    // no kind was given.
    const std::optional<std::uint32_t> address = ParseAddress(std::string(addressText));
    if (!address)
    {
        error = "not an IPv4 address: " + std::string(text);
        return std::nullopt;
    }
    if (!CPrinterAddress::CanBePrinter(*address))
    {
        error = "not a printer's address: " + std::string(addressText) +
                " (the any, broadcast and multicast addresses reach no single printer)";
        return std::nullopt;
    }
    if (KindName(kind).empty())
    {
        error =
            "this build installs over USB; give the kind with the address (Ethernet2:" + std::string(addressText) + ")";
        return std::nullopt;
    }
    return Network(kind, *address);
}

CPrinterTarget CPrinterTarget::Network(int portType, std::uint32_t address)
{
    return CPrinterTarget(portType, address);
}

CPrinterTarget CPrinterTarget::Usb()
{
    return CPrinterTarget(PORT_TYPE_USB, 0);
}

// Network kinds only: a USB kind is not reached by address.
std::string CPrinterTarget::KindName(int portType)
{
    // Any port type with the USB bit set has no name here, which is how Parse refuses a USB
    // default kind.
    if (portType & PORT_TYPE_USB_BIT)
        return {};
    return std::string(PortTypeName(portType));
}

bool CPrinterTarget::IsUsb() const
{
    return (m_portType & PORT_TYPE_USB_BIT) != 0;
}

std::string CPrinterTarget::GetLabel() const
{
    if (IsUsb())
        return "USB";
    return std::to_string(m_address >> 24) + '.' + std::to_string((m_address >> 16) & 0xFF) + '.' +
           std::to_string((m_address >> 8) & 0xFF) + '.' + std::to_string(m_address & 0xFF);
}

bool CPrinterTarget::IsSamePrinter(const CPrinterTarget& other) const
{
    if (IsUsb() || other.IsUsb())
        return IsUsb() == other.IsUsb();
    return m_address == other.m_address;
}
