/*
 * Checks the program's own resource module against the identity the build was configured with.
 * That covers each identity string, the port type of the connection kind, the image key and the
 * embedded firmware. The fixture makes that module current before each test and restores the
 * previous one after.
 */
#include "identity/ProgramModule.h"
#include "identity/ResourceIds.h"

#include "engine/BuildConfiguration.h"
#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "tools/pufpack/PufPacker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The configured identity arrives as narrow literals; these make them wide.
#define CORVANE_WIDEN_LITERAL(text) L##text
// The second step lets a macro argument expand first, so L is pasted to its string literal rather
// than to its name.
#define CORVANE_WIDEN(text) CORVANE_WIDEN_LITERAL(text)

namespace
{
class ProgramModuleTest : public testing::Test
{
protected:
    void SetUp() override { m_previous = CResourceModule::SetCurrent(&ProgramModule()); }
    void TearDown() override { CResourceModule::SetCurrent(m_previous); }

    const CResourceModule* m_previous = nullptr;
};

TEST_F(ProgramModuleTest, HoldsTheConfiguredIdentity)
{
    const struct
    {
        unsigned id;
        const wchar_t* text;
    } cases[] = {
        {IDS_FILE_NAME, CORVANE_WIDEN(EXPECTED_FILE_NAME)},
        {IDS_TARGET_VERSION, CORVANE_WIDEN(EXPECTED_TARGET_VERSION)},
        {IDS_SERIES_NAME, CORVANE_WIDEN(EXPECTED_SERIES_NAME)},
        {IDS_MODEL_NAMES, CORVANE_WIDEN(EXPECTED_MODEL_NAMES)},
        {IDS_IMAGE_MODEL_ID, CORVANE_WIDEN(EXPECTED_IMAGE_MODEL_ID)},
        {IDS_PORT_KIND, CORVANE_WIDEN(EXPECTED_PORT_KIND)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CResourceModule::Current().LoadString(c.id), std::wstring(c.text)) << c.id;
    EXPECT_EQ(LoadPortType(), PortTypeFromName(EXPECTED_PORT_KIND));
    // The equality above would also hold if both sides gave 0, the value the message reads as
    // naming no port type.
    EXPECT_NE(LoadPortType(), 0) << "the configured connection kind names no port type";
}

TEST_F(ProgramModuleTest, EmbedsAFirmwareThatStartUpAccepts)
{
    EXPECT_TRUE(CPufPacker::IsValidKey(CResourceModule::Current().ImageKey()));
    const auto resource = CResourceModule::Current().FindResource(IDR_FIRMWARE, RT_FIRMWARE);
    ASSERT_TRUE(resource.has_value());
    // The firmware resource is expected to hold one byte more than the size the loaded image
    // reports below.
    EXPECT_EQ(resource->size(), EXPECTED_IMAGE_SIZE + 1u);

    // The reads of start-up, in its order.
    const auto versionText = CResourceModule::Current().LoadString(IDS_TARGET_VERSION);
    const auto names = CResourceModule::Current().LoadString(IDS_MODEL_NAMES);
    ASSERT_TRUE(versionText && names);
    const int modelId = LoadModelId();
    // Built through VersionFromText and LoadModelId, the list carries the identity that Attach
    // then compares with the image.
    auto list = std::make_unique<CTargetModelList>(VersionFromText(*versionText), modelId, *names);
    auto image = std::make_unique<CPufImage>();
    ASSERT_TRUE(image->Load(IDR_FIRMWARE, RT_FIRMWARE));
    EXPECT_EQ(image->GetSize(), EXPECTED_IMAGE_SIZE);

    CUpdater updater;
    EXPECT_TRUE(updater.Attach(list, image));
}
} // namespace
