/*
 * Encodes and decodes SNMPv1 messages in BER. Encode builds each element as tag, length and
 * content from the inside out, so every length is known before it is written. Decode walks the
 * datagram with one CReader per container, and each reader must be used up exactly. Integers are
 * minimal two's complement of at most 8 bytes, and object identifiers pack their first two
 * sub-identifiers into one. Any malformed or trailing byte makes the whole decode fail.
 */
#include "platform/net/SnmpV1Codec.h"

#include <limits>

namespace
{
// In a length byte this bit marks the long form, whose low seven bits count the length bytes that
// follow.
constexpr std::uint8_t LONG_LENGTH = 0x80;
// All five low tag bits set means the tag number continues in more bytes, a form Next rejects.
constexpr std::uint8_t HIGH_TAG_NUMBER = 0x1F;
// Lengths up to 2^32 - 1: far beyond any datagram.
constexpr std::size_t MAX_LENGTH_BYTES = 4;
// More content bytes than this cannot fit std::int64_t.
constexpr std::size_t MAX_INTEGER_BYTES = 8;

// 5 gives the single byte 05; 300 gives 82 01 2C, which is the long-form marker with a count of 2,
// then the length big-endian.
void AppendLength(std::string& out, std::size_t length)
{
    if (length < LONG_LENGTH)
    {
        out.push_back(static_cast<char>(length));
        return;
    }
    std::string bytes;
    for (; length > 0; length >>= 8)
        bytes.insert(bytes.begin(), static_cast<char>(length & 0xFF));
    out.push_back(static_cast<char>(LONG_LENGTH | bytes.size()));
    out += bytes;
}

std::string Tlv(std::uint8_t tag, std::string_view content)
{
    std::string out(1, static_cast<char>(tag));
    AppendLength(out, content.size());
    out += content;
    return out;
}

// Two's complement in as few bytes as keep the sign.
std::string Integer(std::int64_t value)
{
    std::string bytes;
    // All eight bytes go in big-endian first; the loop below drops leading bytes that only repeat
    // the sign.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> shift) & 0xFF));
    std::size_t start = 0;
    while (start + 1 < bytes.size())
    {
        const auto first = static_cast<std::uint8_t>(bytes[start]);
        const auto next = static_cast<std::uint8_t>(bytes[start + 1]);
        // 128 stops at 00 80, because dropping the 00 would make it negative; -1 shrinks to FF; 0
        // keeps one 00, since the last byte is never dropped.
        if ((first == 0x00 && (next & 0x80) == 0) || (first == 0xFF && (next & 0x80) != 0))
            ++start;
        else
            break;
    }
    return Tlv(CSnmpV1Codec::TYPE_INTEGER, std::string_view(bytes).substr(start));
}

void AppendSubIdentifier(std::string& out, std::uint64_t value)
{
    // Base 128, most significant group first, with the high bit set on every byte but the last:
    // 840 gives 86 48.
    std::string bytes(1, static_cast<char>(value & 0x7F));
    for (value >>= 7; value > 0; value >>= 7)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    out += bytes;
}

std::optional<std::string> ObjectId(const std::vector<std::uint32_t>& ids)
{
    // The first sub-identifier must be 0 to 2, and under 2 the second must be below 40, so that 40
    // * X + Y can be split again.
    if (ids.size() < 2 || ids.size() > CSnmpV1Codec::MAX_SUB_IDENTIFIERS || ids[0] > 2 || (ids[0] < 2 && ids[1] > 39))
        return std::nullopt;
    std::string content;
    // .1.3.6.1 gives content 2B 06 01.
    AppendSubIdentifier(content, std::uint64_t{ids[0]} * 40 + ids[1]);
    for (std::size_t i = 2; i < ids.size(); ++i)
        AppendSubIdentifier(content, ids[i]);
    return Tlv(CSnmpV1Codec::TYPE_OBJECT_ID, content);
}

// Reads the elements of one container in order; fails for good at the first fault.
class CReader
{
public:
    // Holds only a view, so the decoded bytes must outlive the reader.
    explicit CReader(std::string_view bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_bytes.empty(); }

    // The next element's tag and content.
    bool Next(std::uint8_t& tag, std::string_view& content)
    {
        // A tag and a length byte are the least any element takes; an empty one is exactly two
        // bytes.
        if (m_bytes.size() < 2)
            return false;
        tag = static_cast<std::uint8_t>(m_bytes[0]);
        if ((tag & HIGH_TAG_NUMBER) == HIGH_TAG_NUMBER)
            return false;
        std::size_t length = static_cast<std::uint8_t>(m_bytes[1]);
        std::size_t header = 2;
        if (length & LONG_LENGTH)
        {
            const std::size_t count = length & ~std::size_t{LONG_LENGTH};
            // A count of 0 is the indefinite form, which is rejected, as are counts above
            // MAX_LENGTH_BYTES or length bytes the data does not hold.
            if (count == 0 || count > MAX_LENGTH_BYTES || m_bytes.size() < 2 + count)
                return false;
            length = 0;
            for (std::size_t i = 0; i < count; ++i)
                length = (length << 8) | static_cast<std::uint8_t>(m_bytes[2 + i]);
            header += count;
        }
        // header never exceeds the size here, so the subtraction cannot wrap.
        if (length > m_bytes.size() - header)
            return false;
        content = m_bytes.substr(header, length);
        m_bytes.remove_prefix(header + length);
        return true;
    }

    bool Expect(std::uint8_t wanted, std::string_view& content)
    {
        std::uint8_t tag = 0;
        return Next(tag, content) && tag == wanted;
    }

    bool Integer(std::int64_t& value)
    {
        std::string_view content;
        if (!Expect(CSnmpV1Codec::TYPE_INTEGER, content) || content.empty() || content.size() > MAX_INTEGER_BYTES)
            return false;
        // Starts at all ones when the top bit is set, so FF 7F reads as -129.
        std::uint64_t bits = static_cast<std::uint8_t>(content[0]) & 0x80 ? ~std::uint64_t{0} : 0;
        for (const char byte : content)
            bits = (bits << 8) | static_cast<std::uint8_t>(byte);
        value = static_cast<std::int64_t>(bits);
        return true;
    }

    bool ObjectId(std::vector<std::uint32_t>& ids)
    {
        std::string_view content;
        if (!Expect(CSnmpV1Codec::TYPE_OBJECT_ID, content) || content.empty())
            return false;
        ids.clear();
        std::uint64_t value = 0;
        bool pending = false;
        for (const char c : content)
        {
            const auto byte = static_cast<std::uint8_t>(c);
            // A sub-identifier begins with no padding byte and fits 32 bits (the first pair one more bit).
            if (!pending && byte == 0x80)
                return false;
            value = (value << 7) | (byte & 0x7F);
            // Checked before the next shift, so value never overflows 64 bits. The + 80 admits a
            // first pair of 2 with a full 32-bit second sub-identifier.
            if (value > std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 80)
                return false;
            pending = (byte & 0x80) != 0;
            if (pending)
                continue;
            if (ids.empty())
            {
                // 43 splits into 1 and 3; 80 or more always means a first sub-identifier of 2.
                const std::uint64_t first = value < 80 ? value / 40 : 2;
                ids.push_back(static_cast<std::uint32_t>(first));
                value -= first * 40;
            }
            if (value > std::numeric_limits<std::uint32_t>::max() || ids.size() >= CSnmpV1Codec::MAX_SUB_IDENTIFIERS)
                return false;
            ids.push_back(static_cast<std::uint32_t>(value));
            value = 0;
        }
        // A last byte with its high bit set leaves a sub-identifier unfinished, which fails.
        return !pending;
    }

private:
    std::string_view m_bytes;
};

bool IsRequestOrResponse(std::uint8_t pduType)
{
    // Only these types are accepted, because the header read below expects a request ID, an error
    // status and an error index.
    return pduType == CSnmpV1Codec::GET_REQUEST || pduType == CSnmpV1Codec::GET_NEXT_REQUEST ||
           pduType == CSnmpV1Codec::GET_RESPONSE || pduType == CSnmpV1Codec::SET_REQUEST;
}
} // namespace

std::optional<std::string> CSnmpV1Codec::Encode(const Message& message)
{
    std::string list;
    for (const Binding& binding : message.bindings)
    {
        // One binding whose name cannot be encoded fails the whole message.
        const std::optional<std::string> name = ObjectId(binding.name);
        if (!name)
            return std::nullopt;
        list += Tlv(TYPE_SEQUENCE, *name + Tlv(binding.valueType, binding.value));
    }
    const std::string pdu = Tlv(message.pduType, Integer(message.requestId) + Integer(message.errorStatus) +
                                                     Integer(message.errorIndex) + Tlv(TYPE_SEQUENCE, list));
    return Tlv(TYPE_SEQUENCE, Integer(message.version) + Tlv(TYPE_OCTET_STRING, message.community) + pdu);
}

std::optional<std::string> CSnmpV1Codec::EncodeGetRequest(std::int64_t requestId, std::string_view community,
                                                          const std::vector<std::uint32_t>& objectId)
{
    Message request;
    request.community = community;
    request.pduType = GET_REQUEST;
    request.requestId = requestId;
    // A GetRequest asks with a NULL value, which is encoded as its tag and a zero length.
    request.bindings.push_back({objectId, TYPE_NULL, {}});
    return Encode(request);
}

std::optional<CSnmpV1Codec::Message> CSnmpV1Codec::Decode(std::string_view datagram)
{
    CReader outer(datagram);
    std::string_view content;
    // One SEQUENCE must fill the whole datagram; any trailing byte fails.
    if (!outer.Expect(TYPE_SEQUENCE, content) || !outer.AtEnd())
        return std::nullopt;

    Message message;
    CReader fields(content);
    std::string_view community;
    std::string_view pdu;
    if (!fields.Integer(message.version) || !fields.Expect(TYPE_OCTET_STRING, community) ||
        !fields.Next(message.pduType, pdu) || !fields.AtEnd() || !IsRequestOrResponse(message.pduType))
        return std::nullopt;
    message.community.assign(community);

    CReader header(pdu);
    std::string_view list;
    if (!header.Integer(message.requestId) || !header.Integer(message.errorStatus) ||
        !header.Integer(message.errorIndex) || !header.Expect(TYPE_SEQUENCE, list) || !header.AtEnd())
        return std::nullopt;

    CReader bindings(list);
    while (!bindings.AtEnd())
    {
        std::string_view entry;
        if (!bindings.Expect(TYPE_SEQUENCE, entry))
            return std::nullopt;
        CReader parts(entry);
        Binding binding;
        std::string_view value;
        // Each binding is an object identifier and one value of any tag, with nothing after them.
        if (!parts.ObjectId(binding.name) || !parts.Next(binding.valueType, value) || !parts.AtEnd())
            return std::nullopt;
        binding.value.assign(value);
        message.bindings.push_back(std::move(binding));
    }
    return message;
}
