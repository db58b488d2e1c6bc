#pragma once

#include "tests/support/LinkImpairment.h"

#include <cstdint>
#include <map>
#include <string>

// What crossed a relayed link so far, for a test to wait on and to show in a
// failure message.
struct CLinkStatistics
{
    struct CDirection
    {
        // TCP bytes handed to the far end, by port.
        std::map<std::uint16_t, std::uint64_t> bytes;
        // Normal ends (FIN) handed on.
        std::uint64_t endsCarried = 0;
        std::uint64_t datagramsRelayed = 0;
        std::uint64_t datagramsLost = 0;
        // Overtaken by the datagram that came after them.
        std::uint64_t datagramsReordered = 0;
        // Lost because they met an outage.
        std::uint64_t datagramsLostInOutage = 0;
    };

    CDirection toPrinter;
    CDirection toInstaller;
    std::uint64_t connectionsAccepted = 0;
    // Connections the printer refused or that either end reset, handed on as resets.
    std::uint64_t resetsCarried = 0;
    std::uint64_t outagesBegun = 0;
    std::uint64_t statusQueries = 0;
    std::uint64_t forgedReplies = 0;

    // One line per direction, for a failure message.
    std::string Text() const;

    CDirection& operator[](ELinkDirection direction)
    {
        return direction == ELinkDirection::TO_PRINTER ? toPrinter : toInstaller;
    }
    const CDirection& operator[](ELinkDirection direction) const
    {
        return direction == ELinkDirection::TO_PRINTER ? toPrinter : toInstaller;
    }
};
