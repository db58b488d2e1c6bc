/*
 * Drives CUpdater through a fixture that attaches a model list built from fixed identity constants
 * and an image packed to match. It then connects CFakePort objects whose queued answers serve as
 * printer status texts. The tests follow the order Attach, then Connect, whose first answer gives
 * model and version, then CheckReady or PollResult on a later answer, then Disconnect. List, image
 * and port pass to the updater only on success, and destroyed flags show when it releases a port.
 */
#include "engine/Updater.h"

#include "engine/BuildConfiguration.h"
#include "engine/StatusFormat.h"
#include "tests/engine/FakePort.h"
#include "tests/engine/TestModule.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace
{
constexpr int TARGET_VERSION = 300;
constexpr int MODEL_ID = 70010;
const std::wstring READY = L"MDL:SK-1600;VER:2.10;STATUS:01088000000A;";

// Packs a sample image for any model id and version with the test module's key and decodes it
// back. A decode failure is recorded, but the undecoded image is still returned.
std::unique_ptr<CPufImage> MakeImage(int modelId, int version)
{
    const auto packed = CPufPacker::Pack(*CSampleImage::Build(modelId, version, 256), CTestModule::Key());
    auto image = std::make_unique<CPufImage>();
    if (!image->Decode(packed.data(), packed.size()))
        ADD_FAILURE() << "the test image does not decode";
    return image;
}

std::unique_ptr<CTargetModelList> MakeModelList()
{
    return std::make_unique<CTargetModelList>(TARGET_VERSION, MODEL_ID, L"SK-1600,SK-980");
}

class UpdaterTest : public testing::Test
{
protected:
    // An updater with the shipped identity and a matching image attached.
    void Attach()
    {
        auto list = MakeModelList();
        auto image = MakeImage(MODEL_ID, TARGET_VERSION);
        ASSERT_TRUE(m_updater.Attach(list, image));
    }

    // Connects a fake port whose first answer is text and whose later answers follow.
    int Connect(std::optional<std::wstring> text, int format = STATUS_FORMAT_TAGGED)
    {
        auto fake = std::make_unique<CFakePort>(std::vector<std::optional<std::wstring>>{std::move(text)});
        m_port = fake.get();
        std::unique_ptr<CPort> port = std::move(fake);
        const int result = m_updater.Connect(port, format);
        // Connect takes the port only on success; a refused port is still held here and dies on
        // return, so m_port must not keep pointing at it.
        if (port)
            m_port = nullptr; // refused: the port died with this scope
        return result;
    }

    // Keeps a test module with an empty string list and the default key current throughout each
    // test.
    const CTestModule m_module{{}};
    CUpdater m_updater;
    CFakePort* m_port = nullptr;
};

TEST_F(UpdaterTest, AttachAcceptsOnlyAnImageThatMatchesTheIdentity)
{
    // Only the image packed for MODEL_ID at TARGET_VERSION is accepted. With version 299 or model
    // 70011, both unique_ptrs keep their objects and the updater holds neither.
    const struct
    {
        int modelId;
        int version;
        bool accepted;
    } cases[] = {{MODEL_ID, TARGET_VERSION, true}, {MODEL_ID, 299, false}, {70011, TARGET_VERSION, false}};
    for (const auto& c : cases)
    {
        CUpdater updater;
        auto list = MakeModelList();
        auto image = MakeImage(c.modelId, c.version);
        EXPECT_EQ(updater.Attach(list, image), c.accepted) << c.modelId << " " << c.version;
        // ownership passes only on success
        EXPECT_EQ(list == nullptr, c.accepted);
        EXPECT_EQ(image == nullptr, c.accepted);
        EXPECT_EQ(updater.GetImage() != nullptr, c.accepted);
        EXPECT_EQ(updater.GetModelList() != nullptr, c.accepted);
    }
}

// Every refusal leaves both objects with the caller: a missing list, an image never decoded, and,
// once a pair is attached, any second pair even if it matches.
TEST_F(UpdaterTest, AttachRefusesMissingOrEmptyPartsAndASecondAttach)
{
    std::unique_ptr<CTargetModelList> noList;
    auto image = MakeImage(MODEL_ID, TARGET_VERSION);
    EXPECT_FALSE(m_updater.Attach(noList, image));
    EXPECT_NE(image, nullptr);

    auto list = MakeModelList();
    auto emptyImage = std::make_unique<CPufImage>();
    EXPECT_FALSE(m_updater.Attach(list, emptyImage));
    EXPECT_NE(list, nullptr);

    // a target version the build string could not give (-1) matches no image
    auto unreadable = std::make_unique<CTargetModelList>(-1, MODEL_ID, L"SK-1600");
    EXPECT_FALSE(m_updater.Attach(unreadable, image));

    Attach();
    auto secondList = MakeModelList();
    auto secondImage = MakeImage(MODEL_ID, TARGET_VERSION);
    EXPECT_FALSE(m_updater.Attach(secondList, secondImage));
    EXPECT_NE(secondList, nullptr);
    EXPECT_NE(secondImage, nullptr);
}

TEST_F(UpdaterTest, ConnectDetectsASupportedPrinterBelowTheTarget)
{
    Attach();
    // OK needs a listed model and a version below 300: 2.10 reads as 210, and 0.5 as 50. A version
    // at or above 300, or a missing or unreadable one, gives RESULT_VERSION and keeps the model.
    // An unlisted model, including one differing only in case or missing altogether, is
    // unsupported with version 0. An empty answer fails.
    const struct
    {
        std::optional<std::wstring> text; // nullopt: the query fails
        int result;
        const wchar_t* model;
        int version;
    } cases[] = {
        {L"MDL:SK-1600;VER:2.10;STATUS:8000000A;", CUpdater::RESULT_OK, L"SK-1600", 210},
        {L"MDL:SK-980;VER:0.5", CUpdater::RESULT_OK, L"SK-980", 50},
        {L"MDL:SK-1600;VER:3.00;STATUS:8000000A;", CUpdater::RESULT_VERSION, L"SK-1600", 300},
        {L"MDL:SK-1600;VER:3.10;STATUS:8000000A;", CUpdater::RESULT_VERSION, L"SK-1600", 310},
        {L"MDL:SK-1600;STATUS:8000000A;", CUpdater::RESULT_VERSION, L"SK-1600", -1},
        {L"MDL:SK-1600;VER:12345678901;", CUpdater::RESULT_VERSION, L"SK-1600", -1},
        {L"MDL:sk-1600;VER:2.10;STATUS:8000000A;", CUpdater::RESULT_UNSUPPORTED, L"sk-1600", 0},
        {L"MDL:SK-1600 Plus;VER:2.10;", CUpdater::RESULT_UNSUPPORTED, L"SK-1600 Plus", 0},
        {L"VER:2.10;STATUS:8000000A;", CUpdater::RESULT_UNSUPPORTED, L"", 0},
        {L"", CUpdater::RESULT_FAILED, L"", 0},
        {std::nullopt, CUpdater::RESULT_NO_ANSWER, L"", 0},
    };
    for (const auto& c : cases)
    {
        const std::string label = testing::PrintToString(c.text);
        EXPECT_EQ(Connect(c.text), c.result) << label;
        EXPECT_EQ(m_updater.GetPrinterModel(), c.model) << label;
        EXPECT_EQ(m_updater.GetPrinterVersion(), c.version) << label;
        // Only a successful detection leaves the port in the updater.
        EXPECT_EQ(m_updater.GetPort() != nullptr, c.result == CUpdater::RESULT_OK) << label;
        // Clears the detected model and version so that each case starts from the same state.
        m_updater.Disconnect();
    }
}

TEST_F(UpdaterTest, ConnectNeedsAttachmentsAndAPort)
{
    auto fake = std::make_unique<CFakePort>(std::vector<std::optional<std::wstring>>{READY});
    CFakePort* watched = fake.get();
    std::unique_ptr<CPort> port = std::move(fake);
    // Before Attach, Connect fails without one query and leaves the port with the caller.
    EXPECT_EQ(m_updater.Connect(port, STATUS_FORMAT_TAGGED), CUpdater::RESULT_FAILED);
    EXPECT_EQ(watched->GetQueryCount(), 0);
    EXPECT_NE(port, nullptr);

    Attach();
    std::unique_ptr<CPort> none;
    EXPECT_EQ(m_updater.Connect(none, STATUS_FORMAT_TAGGED), CUpdater::RESULT_FAILED);
}

TEST_F(UpdaterTest, PortOwnershipFollowsTheResult)
{
    Attach();
    auto refusedFake = std::make_unique<CFakePort>(std::vector<std::optional<std::wstring>>{L"MDL:SK-1600;VER:3.00;"});
    // The flag outlives the fake, so it can be read after the port is gone.
    const auto refusedDestroyed = refusedFake->DestroyedFlag();
    std::unique_ptr<CPort> refused = std::move(refusedFake);
    // A refused detection gives the port back: the caller still owns it and it is not destroyed.
    EXPECT_EQ(m_updater.Connect(refused, STATUS_FORMAT_TAGGED), CUpdater::RESULT_VERSION);
    EXPECT_NE(refused, nullptr);
    EXPECT_FALSE(*refusedDestroyed);

    ASSERT_EQ(Connect(READY), CUpdater::RESULT_OK);
    const auto firstDestroyed = m_port->DestroyedFlag();
    // a second detection replaces the port and releases the first one
    ASSERT_EQ(Connect(READY), CUpdater::RESULT_OK);
    EXPECT_TRUE(*firstDestroyed);
    const auto secondDestroyed = m_port->DestroyedFlag();
    m_updater.Disconnect();
    // Disconnect destroys the held port at once.
    EXPECT_TRUE(*secondDestroyed);
    EXPECT_EQ(m_updater.GetPort(), nullptr);
}

TEST_F(UpdaterTest, DestroyingTheUpdaterReleasesThePort)
{
    std::shared_ptr<const bool> destroyed;
    {
        CUpdater updater;
        auto list = MakeModelList();
        auto image = MakeImage(MODEL_ID, TARGET_VERSION);
        ASSERT_TRUE(updater.Attach(list, image));
        auto fake = std::make_unique<CFakePort>(std::vector<std::optional<std::wstring>>{READY});
        destroyed = fake->DestroyedFlag();
        std::unique_ptr<CPort> port = std::move(fake);
        ASSERT_EQ(updater.Connect(port, STATUS_FORMAT_TAGGED), CUpdater::RESULT_OK);
    }
    // Leaving the scope destroyed the updater, and with it the port it owned.
    EXPECT_TRUE(*destroyed);
}

TEST_F(UpdaterTest, DisconnectForgetsThePrinter)
{
    Attach();
    ASSERT_EQ(Connect(READY), CUpdater::RESULT_OK);
    m_updater.Disconnect();
    EXPECT_EQ(m_updater.GetPrinterModel(), L"");
    EXPECT_EQ(m_updater.GetPrinterVersion(), 0);
    EXPECT_EQ(FormatVersion(m_updater.GetPrinterVersion()), L"0.00");
    // With no port left, both checks fail, while the attached image stays.
    EXPECT_EQ(m_updater.CheckReady(), CUpdater::RESULT_FAILED);
    EXPECT_EQ(m_updater.PollResult(), CUpdater::RESULT_FAILED);
    EXPECT_NE(m_updater.GetImage(), nullptr);
}

TEST_F(UpdaterTest, CheckReadyTestsBit31OfTheStatusWord)
{
    Attach();
    // Bit 31 of the word decides: 8000000A is OK and 7FFFFFFF is not ready. The nine-digit
    // FFFFFFFFF is OK, ZZZZZZZZ is not ready, and fixed -0000001 is OK. An unextractable word, an
    // empty answer or a missing STATUS pair fails.
    const struct
    {
        int format;
        std::optional<std::wstring> text;
        int result;
    } cases[] = {
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;STATUS:01088000000A;", CUpdater::RESULT_OK},
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;STATUS:01087FFFFFFF;", CUpdater::RESULT_NOT_READY},
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;STATUS:0109FFFFFFFFF;", CUpdater::RESULT_OK},
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;STATUS:0108ZZZZZZZZ;", CUpdater::RESULT_NOT_READY},
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;STATUS:0002AB;", CUpdater::RESULT_FAILED},
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;STATUS:00-800;", CUpdater::RESULT_FAILED},
        {STATUS_FORMAT_TAGGED, L"MDL:SK-1600;", CUpdater::RESULT_FAILED},
        {STATUS_FORMAT_TAGGED, L"", CUpdater::RESULT_FAILED},
        {STATUS_FORMAT_TAGGED, std::nullopt, CUpdater::RESULT_NO_ANSWER},
        {STATUS_FORMAT_FIXED, L"STATUS:8000000A;", CUpdater::RESULT_OK},
        {STATUS_FORMAT_FIXED, L"STATUS:-0000001;", CUpdater::RESULT_OK},
        {STATUS_FORMAT_FIXED, L"STATUS:0000000A;", CUpdater::RESULT_NOT_READY},
        {STATUS_FORMAT_FIXED, L"STATUS:800000A;", CUpdater::RESULT_FAILED},
    };
    for (const auto& c : cases)
    {
        const std::string label = testing::PrintToString(c.text);
        // Reconnecting makes detection consume READY, so the queued case text is the answer
        // CheckReady reads.
        ASSERT_EQ(Connect(READY, c.format), CUpdater::RESULT_OK);
        m_port->AddAnswer(c.text);
        EXPECT_EQ(m_updater.CheckReady(), c.result) << label;
        // the answer changes nothing in the updater
        EXPECT_EQ(m_updater.GetPrinterModel(), L"SK-1600") << label;
        EXPECT_EQ(m_updater.GetPrinterVersion(), 210) << label;
        EXPECT_NE(m_updater.GetPort(), nullptr) << label;
        m_updater.Disconnect();
    }
}

TEST_F(UpdaterTest, CheckReadyAsksNothingWithoutAStatusFormat)
{
    Attach();
    ASSERT_EQ(Connect(READY, STATUS_FORMAT_NONE), CUpdater::RESULT_OK);
    m_port->AddAnswer(READY);
    // Without a status format CheckReady fails without querying; the single counted query is the
    // one detection made.
    EXPECT_EQ(m_updater.CheckReady(), CUpdater::RESULT_FAILED);
    EXPECT_EQ(m_port->GetQueryCount(), 1);
}

TEST_F(UpdaterTest, PollResultWaitsForTheTargetVersion)
{
    Attach();
    // Only a listed model at exactly 300 is OK, and any other version gives RESULT_VERSION. A
    // missing or unreadable VER, or a missing MDL, fails. None of these answers changes the model
    // and version stored at detection.
    const struct
    {
        std::optional<std::wstring> text;
        int result;
    } cases[] = {
        {L"MDL:SK-1600;VER:3.00;", CUpdater::RESULT_OK},
        {L"MDL:SK-1600;VER:2.10;", CUpdater::RESULT_VERSION},
        {L"MDL:SK-1600;VER:3.10;", CUpdater::RESULT_VERSION},
        {L"MDL:SK-1600;", CUpdater::RESULT_FAILED},
        {L"MDL:SK-1600;VER:12345678901;", CUpdater::RESULT_FAILED},
        {L"VER:3.00;", CUpdater::RESULT_FAILED},
        {L"MDL:SK-980;VER:3.00;", CUpdater::RESULT_OK},
        {L"MDL:SK-9800;VER:3.00;", CUpdater::RESULT_UNSUPPORTED},
        {L"", CUpdater::RESULT_FAILED},
        {std::nullopt, CUpdater::RESULT_NO_ANSWER},
    };
    // One detection serves all cases; each case queues one answer for its poll.
    ASSERT_EQ(Connect(READY), CUpdater::RESULT_OK);
    for (const auto& c : cases)
    {
        m_port->AddAnswer(c.text);
        EXPECT_EQ(m_updater.PollResult(), c.result) << testing::PrintToString(c.text);
        EXPECT_EQ(m_updater.GetPrinterModel(), L"SK-1600");
        EXPECT_EQ(m_updater.GetPrinterVersion(), 210);
    }
}

TEST_F(UpdaterTest, AStateWithoutPortOrImageAnswersFailed)
{
    // A fresh updater has neither port nor image, so both checks fail.
    EXPECT_EQ(m_updater.CheckReady(), CUpdater::RESULT_FAILED);
    EXPECT_EQ(m_updater.PollResult(), CUpdater::RESULT_FAILED);
    EXPECT_EQ(m_updater.GetPort(), nullptr);
}

TEST(UpdaterInstance, IsOneObject)
{
    EXPECT_EQ(&CUpdater::Instance(), &CUpdater::Instance());
}
} // namespace
