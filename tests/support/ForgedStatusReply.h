#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A status reply that did not come from the printer asked: sent from another
// address or port to where the installer's query came from, answering that
// query's request ID and objects with text.
struct CForgedStatusReply
{
    // A loopback address the relay may bind; port 0 takes any free port.
    std::string sourceAddress;
    std::uint16_t sourcePort = 0;
    std::string text;

    // The SNMPv1 response datagram to query; empty when query is no GetRequest.
    std::optional<std::string> AnswerTo(const std::string& query) const;
};
