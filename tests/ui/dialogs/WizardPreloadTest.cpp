#include "ui/dialogs/WizardPreload.h"
#include "tests/ui/dialogs/WizardFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace
{
// What the user meets at start-up: the messages shown, and the printer list
// of a wizard that opened.
struct StartUp
{
    bool shown = false;
    std::vector<std::wstring> messages;
    std::vector<QString> listed;
    bool operator==(const StartUp&) const = default;
};

void PrintTo(const StartUp& s, std::ostream* out)
{
    *out << (s.shown ? "shown" : "ended") << ", " << s.messages.size() << " message(s), " << s.listed.size()
         << " listed";
}

class WizardPreloadTest : public WizardTest
{
protected:
    // Opens the wizard of build with its loads started as start says, or
    // with none handed to it, and closes it again.
    StartUp Start(const WizardBuild& build, bool socketsReady, std::optional<CWizardPreload::Start> start)
    {
        CUpdater::Instance().Release();
        m_boxes.Clear();
        m_module.reset();
        m_module = std::make_unique<CWizardModule>(build);
        std::optional<CWizardPreload> loads;
        if (start)
            loads.emplace(*start);
        m_wizard = std::make_unique<CTestWizard>(WizardTemplate(build.language), Seams());
        m_wizard->m_socketsReady = socketsReady;
        m_wizard->m_preload = loads ? &*loads : nullptr;

        StartUp result;
        result.shown = m_wizard->Open();
        for (const auto& box : m_boxes.Boxes())
            result.messages.push_back(box.text);
        for (int i = 0; result.shown && i < List()->GetCount(); ++i)
            result.listed.push_back(List()->GetLBText(i));
        m_wizard->m_preload = nullptr;
        m_wizard->DestroyWindow();
        m_wizard.reset();
        return result;
    }
};

// Loads started before the window, beside the toolkit, change nothing the
// user sees: the same first message for each failure, in the same order of
// checks, and the same printers listed.
TEST_F(WizardPreloadTest, LoadsStartedEarlyShowWhatLoadsOnTheWayShow)
{
    const std::wstring corrupted = L"The firmware is corrupted.\nDownload Firmware Installer again.";
    const struct
    {
        const char* what;
        WizardBuild build;
        bool socketsReady;
        std::wstring firstMessage;
        int listed;
    } cases[] = {
        {"network build with a listed printer", {}, true, L"", 2},
        {"USB build", {.portKind = L"USB"}, true, L"", 1},
        {"corrupted image", {.corruptImage = true}, true, corrupted, 0},
        {"image of another model", {.imageModelId = 70011}, true, corrupted, 0},
        {"series name missing before a corrupted image",
         {.missingStrings = {IDS_SERIES_NAME}, .corruptImage = true},
         true,
         L"Fatal error.",
         0},
        {"corrupted image before missing sockets", {.corruptImage = true}, false, corrupted, 0},
        {"network build without sockets", {}, false, L"Failed to initialize Windows socket.", 0},
    };
    m_prefix.AddPrinter("Veltris SK-1600", 0xC0A8010Au);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const StartUp onTheWay = Start(c.build, c.socketsReady, std::nullopt);
        EXPECT_EQ(onTheWay.messages.empty() ? L"" : onTheWay.messages.front(), c.firstMessage);
        EXPECT_EQ(onTheWay.listed.size(), std::size_t(c.listed));
        EXPECT_EQ(Start(c.build, c.socketsReady, CWizardPreload::Start::NOW), onTheWay);
        EXPECT_EQ(Start(c.build, c.socketsReady, CWizardPreload::Start::WHEN_ASKED), onTheWay);
    }
}
} // namespace
