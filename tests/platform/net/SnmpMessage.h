#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An SNMPv1 message as test peers see it on the wire: decoded from a
// datagram to check what a client sent, encoded to answer it.
struct CSnmpMessage
{
    static constexpr std::uint8_t GET_REQUEST = 0xA0;
    static constexpr std::uint8_t GET_RESPONSE = 0xA2;
    static constexpr std::uint8_t TYPE_INTEGER = 0x02;
    static constexpr std::uint8_t TYPE_OCTET_STRING = 0x04;
    static constexpr std::uint8_t TYPE_NULL = 0x05;
    static constexpr std::uint8_t TYPE_OBJECT_ID = 0x06;
    static constexpr std::uint8_t TYPE_SEQUENCE = 0x30;
    static constexpr long NO_SUCH_NAME = 2;

    struct Binding
    {
        std::string name; // dotted, with a leading period
        std::uint8_t valueType = TYPE_NULL;
        std::string value; // the value's content octets
    };

    long version = 0;
    std::string community;
    std::uint8_t pduType = GET_REQUEST;
    long requestId = 0;
    long errorStatus = 0;
    long errorIndex = 0;
    std::vector<Binding> bindings;

    static std::optional<CSnmpMessage> Decode(const std::string& datagram);
    std::string Encode() const;
};
