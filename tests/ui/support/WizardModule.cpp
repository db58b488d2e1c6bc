/*
 * Builds a test resource module from a WizardBuild. The string table is the fixed build strings
 * plus one language's messages, with any id in missingStrings removed. The firmware is a sample
 * image packed with the test key and optionally damaged.
 */
#include "tests/ui/support/WizardModule.h"

#include "engine/BuildConfiguration.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

namespace
{
constexpr std::size_t IMAGE_SIZE = 4096;
}

// m_image is declared before m_module, so Firmware can fill it before the module is constructed
// from the packed bytes.
CWizardModule::CWizardModule(const WizardBuild& build) : m_module(Strings(build), Firmware(build, m_image))
{
}

std::vector<CTestModule::String> CWizardModule::Strings(const WizardBuild& build)
{
    std::vector<CTestModule::String> strings = {
        {IDS_TARGET_VERSION, L"3.00"},     {IDS_SERIES_NAME, L"SKYLARK Series"}, {IDS_MODEL_NAMES, L"SK-1600,SK-980"},
        {IDS_IMAGE_MODEL_ID, L"70010"},    {IDS_PORT_KIND, build.portKind},
    };
    for (const auto& entry : MessageStrings(build.language))
        strings.push_back({entry.id, std::wstring(entry.text)});
    // Removal happens after the messages are added, so a message id can be left out as well as a
    // build string.
    std::erase_if(strings, [&](const CTestModule::String& s) { return build.missingStrings.count(s.id) != 0; });
    return strings;
}

std::vector<std::uint8_t> CWizardModule::Firmware(const WizardBuild& build, std::vector<std::uint8_t>& image)
{
    image = *CSampleImage::Build(build.imageModelId, build.imageVersion, IMAGE_SIZE);
    std::vector<std::uint8_t> packed = CPufPacker::Pack(image, CTestModule::Key());
    // Only the packed copy is damaged; Image() still returns the intact sample.
    if (build.corruptImage)
        packed[packed.size() / 2] ^= 0x5A;
    return packed;
}
