#pragma once

#include "tests/engine/TestModule.h"
#include "identity/StringTables.h"

#include <memory>
#include <set>
#include <string>

// What a test's installer build is: the build strings, the message strings of
// one language, and a scrambled image, with parts left out on request.
struct WizardBuild
{
    std::wstring portKind = L"Ethernet2";
    UiLanguage language = UiLanguage::English;
    std::set<unsigned> missingStrings;
    bool corruptImage = false;
    int imageModelId = 70010;
    int imageVersion = 300;
};

// The resource module of such a build, current for the lifetime of the object.
class CWizardModule
{
public:
    explicit CWizardModule(const WizardBuild& build);

    // The unscrambled image the module carries.
    const std::vector<std::uint8_t>& Image() const { return m_image; }

private:
    static std::vector<CTestModule::String> Strings(const WizardBuild& build);
    static std::vector<std::uint8_t> Firmware(const WizardBuild& build, std::vector<std::uint8_t>& image);

    std::vector<std::uint8_t> m_image;
    CTestModule m_module;
};
