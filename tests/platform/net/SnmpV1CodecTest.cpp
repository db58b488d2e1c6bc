// The hand-written SNMPv1 codec, byte for byte; built for Linux and Windows.
#include "platform/net/SnmpV1Codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::vector<std::uint32_t> STATUS_OBJECT = {1, 3, 6, 1, 4, 1, 47781, 2, 2, 2, 1, 24, 1};

// Each pair of hex digits becomes one byte, so "a5" gives 0xA5. A trailing odd digit is dropped,
// and a pair that is not hex makes std::stoi throw.
std::string FromHex(std::string_view hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string ToHex(std::string_view bytes)
{
    // The high nibble is written first, then the low one, in lower case, so 0xA5 gives "a5". Lower
    // case matters because the expected strings are compared as text.
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes)
    {
        hex.push_back(DIGITS[static_cast<std::uint8_t>(c) >> 4]);
        hex.push_back(DIGITS[static_cast<std::uint8_t>(c) & 0x0F]);
    }
    return hex;
}

// A GetRequest of the status object with request ID 0x12345678, as SNMP's rules encode it.
constexpr std::string_view STATUS_REQUEST = "302f02010004067075626c6963a0220204123456780201000201003014"
                                            "3012060e2b0601040182f5250202020118010500";

// The answer to it: error status 0, the value "MDL:SK" as an octet string.
constexpr std::string_view STATUS_RESPONSE = "303502010004067075626c6963a228020412345678020100020100301a"
                                             "3018060e2b0601040182f52502020201180104064d444c3a534b";
} // namespace

TEST(SnmpV1Codec, EncodesTheStatusRequestByteForByte)
{
    // The whole encoded datagram must match the canned request, not just its fields.
    const std::optional<std::string> request = CSnmpV1Codec::EncodeGetRequest(0x12345678, "public", STATUS_OBJECT);
    ASSERT_TRUE(request);
    EXPECT_EQ(ToHex(*request), STATUS_REQUEST);
}

// Where the encoding of a request ID or an identifier is easy to get wrong:
// the sign bit of an integer, the first two sub-identifiers in one, and
// sub-identifiers that need every one of their five bytes.
TEST(SnmpV1Codec, EncodesIntegersAndIdentifiersAtTheirEdges)
{
    // requestIdHex is the expected encoding of the request ID integer alone, and objectIdHex that
    // of the identifier alone. Each is searched for inside the full request.
    struct Case
    {
        std::int64_t requestId;
        std::vector<std::uint32_t> objectId;
        std::string_view requestIdHex;
        std::string_view objectIdHex;
    };
    // Integers are two's complement, so 128 and 255 need a leading zero byte, while -1 fits in one
    // byte. The first two sub-identifiers combine as 40 × first + second: {1,3} gives 43, {2,47}
    // gives 127, the most one byte holds, and {2,48} gives 128, which needs two.
    const Case cases[] = {
        {0, {1, 3}, "020100", "06012b"},
        {127, {0, 39}, "02017f", "060127"},
        {128, {1, 0}, "02020080", "060128"},
        {255, {2, 47}, "020200ff", "06017f"},
        {256, {2, 48}, "02020100", "06028100"},
        {0x7FFFFFFF, {1, 3, 127, 128, 16383, 16384}, "02047fffffff", "06092b7f8100ff7f818000"},
        {-1, {1, 3, 4294967295u}, "0201ff", "06062b8fffffff7f"},
        {-129, {2, 4294967215u}, "0202ff7f", "06058fffffff7f"},
    };
    for (const Case& c : cases)
    {
        // Labels any failure inside the loop with the request ID of the case.
        SCOPED_TRACE(c.requestId);
        const std::optional<std::string> request = CSnmpV1Codec::EncodeGetRequest(c.requestId, "public", c.objectId);
        ASSERT_TRUE(request);
        const std::string hex = ToHex(*request);
        // A loose check that a GetRequest tag byte appears somewhere in the request.
        EXPECT_NE(hex.find("a0"), std::string::npos);
        // The request ID must be followed directly by the two zero integers for error status and
        // error index.
        EXPECT_NE(hex.find(std::string(c.requestIdHex) + "020100020100"), std::string::npos) << hex;
        // The identifier must be followed by the NULL value a GetRequest carries in place of a
        // value.
        EXPECT_NE(hex.find(std::string(c.objectIdHex) + "0500"), std::string::npos) << hex;

        // Decoding our own request must give back the same ID and identifier, so Decode accepts
        // GetRequests as well as responses.
        const std::optional<CSnmpV1Codec::Message> decoded = CSnmpV1Codec::Decode(*request);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->requestId, c.requestId);
        ASSERT_EQ(decoded->bindings.size(), 1u);
        EXPECT_EQ(decoded->bindings[0].name, c.objectId);
    }
}

TEST(SnmpV1Codec, RefusesIdentifiersBerCannotHold)
{
    // In order, these are: no sub-identifiers, only one, a first arc above 2, a second arc of 40
    // or more under a first arc of 0, the same under 1, and one sub-identifier past the limit.
    const std::vector<std::vector<std::uint32_t>> refused = {
        {}, {1}, {3, 1}, {0, 40}, {1, 40, 1}, std::vector<std::uint32_t>(CSnmpV1Codec::MAX_SUB_IDENTIFIERS + 1, 1),
    };
    for (const std::vector<std::uint32_t>& objectId : refused)
        EXPECT_FALSE(CSnmpV1Codec::EncodeGetRequest(1, "public", objectId)) << objectId.size();
    // Exactly MAX_SUB_IDENTIFIERS is still accepted, so the limit is inclusive.
    EXPECT_TRUE(
        CSnmpV1Codec::EncodeGetRequest(1, "public", std::vector<std::uint32_t>(CSnmpV1Codec::MAX_SUB_IDENTIFIERS, 1)));
}

// A 200-byte community exceeds 127, so its length takes the long form: 0x81 says one length byte
// follows, then 0xc8 = 200. The outer sequence grows past 127 as well.
TEST(SnmpV1Codec, LongCommunitiesTakeTheLongLengthForm)
{
    const std::string community(200, 'c');
    const std::optional<std::string> request = CSnmpV1Codec::EncodeGetRequest(7, community, STATUS_OBJECT);
    ASSERT_TRUE(request);
    EXPECT_EQ(ToHex(request->substr(0, 3)), "3081ef");
    // Offset 6 is where the community's tag starts, after the three header bytes checked above and
    // the version.
    EXPECT_EQ(ToHex(request->substr(6, 3)), "0481c8");
    const std::optional<CSnmpV1Codec::Message> decoded = CSnmpV1Codec::Decode(*request);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->community, community);
}

TEST(SnmpV1Codec, DecodesAResponseFieldByField)
{
    // Every field of the canned response is checked, including a version of 0 and the GET_RESPONSE
    // PDU type.
    const std::optional<CSnmpV1Codec::Message> response = CSnmpV1Codec::Decode(FromHex(STATUS_RESPONSE));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->version, 0);
    EXPECT_EQ(response->community, "public");
    EXPECT_EQ(response->pduType, CSnmpV1Codec::GET_RESPONSE);
    EXPECT_EQ(response->requestId, 0x12345678);
    EXPECT_EQ(response->errorStatus, 0);
    EXPECT_EQ(response->errorIndex, 0);
    ASSERT_EQ(response->bindings.size(), 1u);
    EXPECT_EQ(response->bindings[0].name, STATUS_OBJECT);
    EXPECT_EQ(response->bindings[0].valueType, CSnmpV1Codec::TYPE_OCTET_STRING);
    EXPECT_EQ(response->bindings[0].value, "MDL:SK");

    // Re-encoding the decoded message must reproduce the input byte for byte. So Decode keeps
    // every field Encode needs, and Encode picks the short length form where it fits.
    const std::optional<std::string> again = CSnmpV1Codec::Encode(*response);
    ASSERT_TRUE(again);
    EXPECT_EQ(ToHex(*again), STATUS_RESPONSE);
}

// Lengths in the long form even where the short one would do, as some
// agents write them, are read like any other.
TEST(SnmpV1Codec, DecodesLengthsInTheLongForm)
{
    // The same message as STATUS_RESPONSE, with some lengths in the long form.
    const std::optional<CSnmpV1Codec::Message> decoded =
        CSnmpV1Codec::Decode(FromHex("3082003902010004067075626c6963a282002a0204123456780201000201003082001a3018"
                                     "060e2b0601040182f52502020201180104064d444c3a534b"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->requestId, 0x12345678);
    ASSERT_EQ(decoded->bindings.size(), 1u);
    EXPECT_EQ(decoded->bindings[0].value, "MDL:SK");
}

// Each a whole datagram the decoder must refuse, never half read.
TEST(SnmpV1Codec, RefusesMalformedDatagrams)
{
    // Most cases splice new leading bytes onto the good response, so each differs from an accepted
    // datagram in one way only.
    const std::string good(FromHex(STATUS_RESPONSE));
    struct Case
    {
        const char* name;
        std::string datagram;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a byte after the message", good + '\0'},
        {"indefinite length", FromHex("3080") + good.substr(2) + std::string(2, '\0')},
        {"length beyond the datagram", FromHex("3036") + good.substr(2)},
        {"length of five bytes", FromHex("30850000000035") + good.substr(2)},
        {"high tag number", FromHex("3f3500") + good.substr(2)},
        {"not a sequence", FromHex("31") + good.substr(1)},
        {"trap", FromHex("303502010004067075626c6963a4") + good.substr(14)},
        {"version not an integer", FromHex("303504010004067075626c6963") + good.substr(13)},
        {"community not a string", FromHex("303502010002067075626c6963") + good.substr(13)},
        {"integer of nine bytes",
         FromHex("303a02010004067075626c6963a22d0209000000000012345678020100020100301a3018060e2b0601040182f525"
                 "02020201180104064d444c3a534b")},
        {"sub-identifier beyond 32 bits",
         FromHex("303102010004067075626c6963a22402041234567802010002010030163014060a2b060104019080808000040"
                 "64d444c3a534b")},
        {"sub-identifier with a padding byte",
         FromHex("302d02010004067075626c6963a2200204123456780201000201003012301006062b060180010104064d444c3a534b")},
        {"identifier ends mid sub-identifier",
         FromHex("302c02010004067075626c6963a21f0204123456780201000201003011300f06052b0601048104064d444c3a534b")},
        {"binding without a value",
         FromHex("302d02010004067075626c6963a22002041234567802010002010030123010060e2b0601040182f52502020201180"
                 "1")},
    };
    // The hex dump in the failure message shows exactly which datagram was accepted.
    for (const Case& c : cases)
        EXPECT_FALSE(CSnmpV1Codec::Decode(c.datagram)) << c.name << ": " << ToHex(c.datagram);
}
