#pragma once

#include <cstdint>

// Which IPv4 addresses can name one printer. The any address reaches this
// machine itself, and broadcast or multicast would reach every device that
// listens: none of them is sent an update-mode entry or an image.
class CPrinterAddress
{
public:
    // address in host order, first octet most significant.
    static constexpr bool CanBePrinter(std::uint32_t address)
    {
        const std::uint32_t first = address >> 24;
        // 0.0.0.0/8 "this network", 224.0.0.0/4 multicast, 240.0.0.0/4 reserved and the broadcast address.
        return first != 0 && first < 224;
    }
};
