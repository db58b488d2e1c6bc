#pragma once

#include <cstdint>
#include <string>

// One printer taken from Loomdeck's device list.
class CPortInfo
{
public:
    static constexpr std::int32_t KIND_NETWORK = 0;
    static constexpr std::int32_t KIND_USB = 1;

    // A network printer; address in host order, first octet most significant.
    CPortInfo(std::wstring modelName, std::uint32_t ipAddress);
    // A USB printer.
    CPortInfo(std::wstring modelName, std::wstring usbPortName);

    std::int32_t m_kind;
    std::wstring m_modelName;
    std::wstring m_usbPortName;
    std::uint32_t m_ipAddress;
};
