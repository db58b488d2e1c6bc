#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// SNMPv1 messages in BER, written by hand: the Windows build has no SNMP
// library it can use under Wine. It encodes and decodes the four request and
// response kinds, the installer's GetRequest among them; a trap, an
// indefinite length, a high tag number, an integer or identifier beyond its
// range, or a byte left over fails the decoding as a whole. Lengths are
// written in their shortest form.
class CSnmpV1Codec
{
public:
    static constexpr std::uint8_t GET_REQUEST = 0xA0;
    static constexpr std::uint8_t GET_NEXT_REQUEST = 0xA1;
    static constexpr std::uint8_t GET_RESPONSE = 0xA2;
    static constexpr std::uint8_t SET_REQUEST = 0xA3;

    static constexpr std::uint8_t TYPE_INTEGER = 0x02;
    static constexpr std::uint8_t TYPE_OCTET_STRING = 0x04;
    static constexpr std::uint8_t TYPE_NULL = 0x05;
    static constexpr std::uint8_t TYPE_OBJECT_ID = 0x06;
    static constexpr std::uint8_t TYPE_SEQUENCE = 0x30;

    // The most sub-identifiers an object identifier may have, as in SNMP's own rules.
    static constexpr std::size_t MAX_SUB_IDENTIFIERS = 128;

    struct Binding
    {
        std::vector<std::uint32_t> name;
        std::uint8_t valueType = TYPE_NULL;
        std::string value; // the value's content octets
    };

    struct Message
    {
        std::int64_t version = 0;
        std::string community;
        std::uint8_t pduType = GET_REQUEST;
        std::int64_t requestId = 0;
        std::int64_t errorStatus = 0;
        std::int64_t errorIndex = 0;
        std::vector<Binding> bindings;
    };

    // Empty when a binding's name cannot be encoded: fewer than two
    // sub-identifiers, more than MAX_SUB_IDENTIFIERS, or a first pair BER
    // cannot hold (a first above 2, a second above 39 under 0 or 1).
    static std::optional<std::string> Encode(const Message& message);

    // A GetRequest of version 1 for one object with a NULL value, error status
    // and index 0, as the installer sends it.
    static std::optional<std::string> EncodeGetRequest(std::int64_t requestId, std::string_view community,
                                                       const std::vector<std::uint32_t>& objectId);

    static std::optional<Message> Decode(std::string_view datagram);
};
