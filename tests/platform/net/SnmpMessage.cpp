/*
 * Encodes and decodes SNMPv1 messages with a small BER codec so tests can inspect requests and
 * build answers. CReader walks one level of type-length-value items. Decode nests a CReader per
 * level: message, then version, community and PDU, then the PDU fields, the binding list and each
 * pair. It rejects the datagram as soon as a level has the wrong type or leftover bytes. Encode
 * builds the same nesting from the inside out with Item and Integer, and the object-identifier
 * helpers convert between dotted text and BER arcs.
 */
#include "tests/platform/net/SnmpMessage.h"

#include <cstddef>

namespace
{
// Reads one type-length-value item at a time from a byte string.
class CReader
{
public:
    explicit CReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    // True only once every byte is consumed; Decode checks it after each level to reject trailing
    // bytes.
    bool AtEnd() const { return m_pos == m_bytes.size(); }

    bool ReadAny(std::uint8_t& type, std::string& content)
    {
        // An item needs at least a type byte and a length byte.
        if (m_pos + 2 > m_bytes.size())
            return false;
        type = static_cast<std::uint8_t>(m_bytes[m_pos++]);
        std::size_t length = static_cast<std::uint8_t>(m_bytes[m_pos++]);
        // Long form: the low seven bits count the length octets, 1 to 4 accepted. For example 0x82
        // 0x01 0x2C gives length 300.
        if (length & 0x80)
        {
            const std::size_t octets = length & 0x7F;
            if (octets == 0 || octets > 4 || m_pos + octets > m_bytes.size())
                return false;
            length = 0;
            for (std::size_t i = 0; i < octets; ++i)
                length = (length << 8) | static_cast<std::uint8_t>(m_bytes[m_pos++]);
        }
        if (m_pos + length > m_bytes.size())
            return false;
        content = m_bytes.substr(m_pos, length);
        m_pos += length;
        return true;
    }

    // The item is consumed even when its type does not match; every caller gives up on false.
    bool Read(std::uint8_t expected, std::string& content)
    {
        std::uint8_t type = 0;
        return ReadAny(type, content) && type == expected;
    }

    bool ReadInteger(long& value)
    {
        std::string content;
        if (!Read(CSnmpMessage::TYPE_INTEGER, content) || content.empty() || content.size() > sizeof(long))
            return false;
        // The first octet is sign-extended through signed char and the rest are appended
        // big-endian. For example FF 7F gives -1*256+127 = -129.
        value = static_cast<signed char>(content[0]);
        for (std::size_t i = 1; i < content.size(); ++i)
            value = value * 256 + static_cast<std::uint8_t>(content[i]);
        return true;
    }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
};

// The first octet packs the first two arcs as 40*X+Y, so 0x2B (43) gives ".1.3". Later arcs are
// base-128 groups whose high bit means more follow. Empty content yields an empty string.
std::string DecodeObjectId(const std::string& content)
{
    if (content.empty())
        return {};
    const unsigned first = static_cast<std::uint8_t>(content[0]);
    std::string text = "." + std::to_string(first / 40) + "." + std::to_string(first % 40);
    unsigned long value = 0;
    for (std::size_t i = 1; i < content.size(); ++i)
    {
        value = (value << 7) | (static_cast<std::uint8_t>(content[i]) & 0x7F);
        if (!(static_cast<std::uint8_t>(content[i]) & 0x80))
        {
            text += "." + std::to_string(value);
            value = 0;
        }
    }
    return text;
}

std::string EncodeObjectId(const std::string& text)
{
    std::vector<unsigned long> ids;
    // Starts at position 1 to skip the leading period, then splits at each period.
    for (std::size_t pos = 1; pos <= text.size();)
    {
        std::size_t end = text.find('.', pos);
        if (end == std::string::npos)
            end = text.size();
        ids.push_back(std::stoul(text.substr(pos, end - pos)));
        pos = end + 1;
    }
    // The first two arcs share one octet: .1.3 gives 1*40+3 = 43.
    std::string content(1, static_cast<char>(ids.at(0) * 40 + ids.at(1)));
    for (std::size_t i = 2; i < ids.size(); ++i)
    {
        // The last group goes out without the continuation bit, and higher groups are inserted in
        // front with 0x80 set. For example 300 becomes 0x82 0x2C.
        std::string groups(1, static_cast<char>(ids[i] & 0x7F));
        for (unsigned long rest = ids[i] >> 7; rest != 0; rest >>= 7)
            groups.insert(groups.begin(), static_cast<char>(0x80 | (rest & 0x7F)));
        content += groups;
    }
    return content;
}

std::string Item(std::uint8_t type, const std::string& content)
{
    std::string item(1, static_cast<char>(type));
    // Short form below 128 bytes; otherwise 0x82 and two length bytes, so 200 bytes gives 0x82
    // 0x00 0xC8, which CReader reads back.
    if (content.size() < 0x80)
        item += static_cast<char>(content.size());
    else
    {
        item += static_cast<char>(0x82);
        item += static_cast<char>(content.size() >> 8);
        item += static_cast<char>(content.size() & 0xFF);
    }
    return item + content;
}

std::string Integer(long value)
{
    std::string content;
    // The low 32 bits are written big-endian before trimming. For example 5 ends as 05, -1 as FF,
    // and 128 as 00 80, since 80 alone would read as negative.
    for (int shift = 24; shift >= 0; shift -= 8)
        content += static_cast<char>((value >> shift) & 0xFF);
    // Shortest two's-complement form: drop leading octets that only repeat the sign.
    while (content.size() > 1 && ((content[0] == 0 && !(content[1] & 0x80)) ||
                                  (content[0] == '\xFF' && (content[1] & 0x80))))
        content.erase(0, 1);
    return Item(CSnmpMessage::TYPE_INTEGER, content);
}
}

// Returns nullopt on any wrong tag, short item or trailing bytes at any level. pduType takes
// whatever tag the PDU carries, so requests and responses both decode.
std::optional<CSnmpMessage> CSnmpMessage::Decode(const std::string& datagram)
{
    CSnmpMessage message;
    std::string content;
    CReader outer(datagram);
    if (!outer.Read(TYPE_SEQUENCE, content) || !outer.AtEnd())
        return std::nullopt;
    CReader fields(content);
    std::string pdu;
    if (!fields.ReadInteger(message.version) || !fields.Read(TYPE_OCTET_STRING, message.community) ||
        !fields.ReadAny(message.pduType, pdu) || !fields.AtEnd())
        return std::nullopt;
    CReader pduFields(pdu);
    std::string list;
    if (!pduFields.ReadInteger(message.requestId) || !pduFields.ReadInteger(message.errorStatus) ||
        !pduFields.ReadInteger(message.errorIndex) || !pduFields.Read(TYPE_SEQUENCE, list) || !pduFields.AtEnd())
        return std::nullopt;
    CReader bindings(list);
    while (!bindings.AtEnd())
    {
        std::string pair;
        std::string name;
        Binding binding;
        if (!bindings.Read(TYPE_SEQUENCE, pair))
            return std::nullopt;
        CReader parts(pair);
        if (!parts.Read(TYPE_OBJECT_ID, name) || !parts.ReadAny(binding.valueType, binding.value) || !parts.AtEnd())
            return std::nullopt;
        // Stored as dotted text with a leading period, so tests compare it with OID strings
        // directly.
        binding.name = DecodeObjectId(name);
        message.bindings.push_back(binding);
    }
    return message;
}

// Re-encoding a decoded message gives one canonical byte form. This is what lets a test compare
// two requests whose length encodings may differ.
std::string CSnmpMessage::Encode() const
{
    std::string list;
    for (const Binding& binding : bindings)
        list += Item(TYPE_SEQUENCE, Item(TYPE_OBJECT_ID, EncodeObjectId(binding.name)) +
                                        Item(binding.valueType, binding.value));
    const std::string pdu =
        Integer(requestId) + Integer(errorStatus) + Integer(errorIndex) + Item(TYPE_SEQUENCE, list);
    return Item(TYPE_SEQUENCE, Integer(version) + Item(TYPE_OCTET_STRING, community) + Item(pduType, pdu));
}
