// The status query's request, and the test a datagram must pass to be its
// answer, whichever SNMP codec the build has: net-snmp on Linux, the
// hand-written one on Windows. On Linux this holds the two to each other
// byte for byte: net-snmp's request is what the hand-written codec writes,
// and the answers the hand-written codec writes are what net-snmp reads.
#include "platform/net/SnmpGetRequest.h"
#include "platform/net/SnmpV1Codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::vector<std::uint32_t> STATUS_OBJECT = {1, 3, 6, 1, 4, 1, 47781, 2, 2, 2, 1, 24, 1};
const std::vector<std::uint32_t> OTHER_STATUS_OBJECT = {1, 3, 6, 1, 4, 1, 47782, 3, 2, 1, 1};
constexpr const char* STATUS_TEXT = "MDL:SK-1600;VER:2.10;STATUS:01088000000A;";

CSnmpV1Codec::Message Decoded(const CSnmpGetRequest& request)
{
    return CSnmpV1Codec::Decode(request.Datagram()).value();
}

// The answer to request, changed by change.
std::string Answer(const CSnmpGetRequest& request, const std::function<void(CSnmpV1Codec::Message&)>& change = {})
{
    CSnmpV1Codec::Message answer = Decoded(request);
    answer.pduType = CSnmpV1Codec::GET_RESPONSE;
    answer.bindings.at(0).valueType = CSnmpV1Codec::TYPE_OCTET_STRING;
    answer.bindings.at(0).value = STATUS_TEXT;
    if (change)
        change(answer);
    return CSnmpV1Codec::Encode(answer).value();
}
} // namespace

TEST(SnmpGetRequest, IsOneVersionOneGetRequestWithANullValue)
{
    for (const std::vector<std::uint32_t>& object : {STATUS_OBJECT, OTHER_STATUS_OBJECT})
    {
        const std::optional<CSnmpGetRequest> request = CSnmpGetRequest::Make(object);
        ASSERT_TRUE(request);
        const std::optional<CSnmpV1Codec::Message> message = CSnmpV1Codec::Decode(request->Datagram());
        ASSERT_TRUE(message);
        EXPECT_EQ(message->version, 0);
        EXPECT_EQ(message->community, "public");
        EXPECT_EQ(message->pduType, CSnmpV1Codec::GET_REQUEST);
        EXPECT_GT(message->requestId, 0);
        EXPECT_EQ(message->errorStatus, 0);
        EXPECT_EQ(message->errorIndex, 0);
        ASSERT_EQ(message->bindings.size(), 1u);
        EXPECT_EQ(message->bindings[0].name, object);
        EXPECT_EQ(message->bindings[0].valueType, CSnmpV1Codec::TYPE_NULL);
        EXPECT_EQ(message->bindings[0].value, "");

        // Every byte as the codec writes the same request.
        EXPECT_EQ(request->Datagram(), CSnmpV1Codec::EncodeGetRequest(message->requestId, "public", object));
    }
}

TEST(SnmpGetRequest, EachRequestHasAnIdOfItsOwn)
{
    const std::optional<CSnmpGetRequest> first = CSnmpGetRequest::Make(STATUS_OBJECT);
    const std::optional<CSnmpGetRequest> second = CSnmpGetRequest::Make(STATUS_OBJECT);
    ASSERT_TRUE(first && second);
    EXPECT_NE(Decoded(*first).requestId, Decoded(*second).requestId);
    std::string value;
    EXPECT_FALSE(first->ReadResponse(Answer(*second), value));
}

/*
 * One forged or stray datagram during the polls could end an installation
 * as a success; only a GetResponse to this request, of its version and
 * community, about the object asked for, is its answer. Its error status
 * does not matter, nor does the type of its value.
 */
TEST(SnmpGetRequest, TakesOnlyTheAnswerToItself)
{
    using Change = std::function<void(CSnmpV1Codec::Message&)>;
    struct Case
    {
        const char* name;
        Change change;
        bool taken;
        std::string value;
    };
    const Case cases[] = {
        {"the answer", {}, true, STATUS_TEXT},
        {"with an error status",
         [](CSnmpV1Codec::Message& m)
         {
             m.errorStatus = 2;
             m.errorIndex = 1;
             m.bindings[0].valueType = CSnmpV1Codec::TYPE_NULL;
             m.bindings[0].value.clear();
         },
         true, ""},
        {"a value of another type",
         [](CSnmpV1Codec::Message& m)
         {
             m.bindings[0].valueType = CSnmpV1Codec::TYPE_INTEGER;
             m.bindings[0].value = "\x07";
         },
         true, ""},
        {"another request ID", [](CSnmpV1Codec::Message& m) { m.requestId ^= 0x10; }, false, ""},
        {"another community", [](CSnmpV1Codec::Message& m) { m.community = "privat"; }, false, ""},
        {"another version", [](CSnmpV1Codec::Message& m) { m.version = 1; }, false, ""},
        {"another object", [](CSnmpV1Codec::Message& m) { m.bindings[0].name.back() = 2; }, false, ""},
        {"a longer object", [](CSnmpV1Codec::Message& m) { m.bindings[0].name.push_back(0); }, false, ""},
        {"a shorter object", [](CSnmpV1Codec::Message& m) { m.bindings[0].name.pop_back(); }, false, ""},
        {"no binding", [](CSnmpV1Codec::Message& m) { m.bindings.clear(); }, false, ""},
        {"a request, not a response", [](CSnmpV1Codec::Message& m) { m.pduType = CSnmpV1Codec::GET_REQUEST; }, false,
         ""},
    };
    const std::optional<CSnmpGetRequest> request = CSnmpGetRequest::Make(STATUS_OBJECT);
    ASSERT_TRUE(request);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string value = "untouched";
        EXPECT_EQ(request->ReadResponse(Answer(*request, c.change), value), c.taken);
        EXPECT_EQ(value, c.taken ? c.value : "untouched");
    }

    const std::string answer = Answer(*request);
    for (const std::string& broken : {std::string(), answer.substr(0, answer.size() - 1)})
    {
        std::string value = "untouched";
        EXPECT_FALSE(request->ReadResponse(broken, value)) << broken.size();
        EXPECT_EQ(value, "untouched");
    }
}
