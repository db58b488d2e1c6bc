#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One printer named on the command line: an IPv4 address with the connection
// kind to reach it by, or the USB printer.
class CPrinterTarget
{
public:
    // "ADDRESS" with defaultKind, or "KIND:ADDRESS" ("ethernet3:10.0.0.7");
    // empty, with error set, for anything else. defaultKind 0 means the
    // kind must be given.
    static std::optional<CPrinterTarget> Parse(std::string_view text, int defaultKind, std::string& error);
    // address in host order, first octet most significant.
    static CPrinterTarget Network(int portType, std::uint32_t address);
    static CPrinterTarget Usb();

    // A network connection kind's name ("Ethernet2"); empty for any other code.
    static std::string KindName(int portType);

    int GetPortType() const { return m_portType; }
    std::uint32_t GetAddress() const { return m_address; }
    bool IsUsb() const;
    // "192.168.0.7" or "USB".
    std::string GetLabel() const;
    // One printer whatever the kind: the same address, or both USB.
    bool IsSamePrinter(const CPrinterTarget& other) const;

private:
    CPrinterTarget(int portType, std::uint32_t address) : m_portType(portType), m_address(address) {}

    int m_portType;
    std::uint32_t m_address;
};
