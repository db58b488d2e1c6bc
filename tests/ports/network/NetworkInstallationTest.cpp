// A whole installation through the updater for each network connection
// kind, against the printer emulator: detection, readiness, update mode,
// the image, and polling until the printer reports the target version.
#include "engine/PufImage.h"
#include "engine/StatusFormat.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "platform/ResourceModule.h"
#include "ports/CreateNetworkPort.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tools/emulator/TranscriptEntry.h"
#include "tools/emulator/TranscriptEvents.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int TARGET_VERSION = 300;
constexpr int MODEL_ID = 70010;
constexpr std::size_t IMAGE_SIZE = 1342131;
constexpr int MAX_POLLS = 50;
constexpr std::chrono::milliseconds POLL_PAUSE{100};

struct Kind
{
    const char* name;
    int portType;
    int statusFormat;
    const char* entryChannel;
    const char* imageChannel;
};

void PrintTo(const Kind& kind, std::ostream* out)
{
    *out << kind.name;
}

const Kind KINDS[] = {
    {"Ethernet1", 0x11, STATUS_FORMAT_FIXED, "lpd", "lpd"},
    {"Ethernet2", 0x12, STATUS_FORMAT_TAGGED, "lpd", "lpd"},
    {"Ethernet3", 0x13, STATUS_FORMAT_TAGGED, "raw_command", "raw_data"},
};

class NetworkInstallation : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        /*
         * The image as a build would embed it, packed with a key of the
         * test's own and decoded through a resource module holding that key.
         */
        m_key = CPufPacker::GenerateKey();
        m_module = CResourceModule({}, {}, m_key);
        m_previousModule = CResourceModule::SetCurrent(&m_module);
        const std::optional<std::vector<std::uint8_t>> plain = CSampleImage::Build(MODEL_ID, TARGET_VERSION, IMAGE_SIZE);
        ASSERT_TRUE(plain.has_value());
        const std::vector<std::uint8_t> packed = CPufPacker::Pack(*plain, m_key);
        auto image = std::make_unique<CPufImage>();
        ASSERT_TRUE(image->Decode(packed.data(), packed.size()));
        ASSERT_EQ(image->GetSize(), IMAGE_SIZE);
        auto modelList = std::make_unique<CTargetModelList>(TARGET_VERSION, MODEL_ID, L"SK-1600,SK-980");
        ASSERT_TRUE(m_updater.Attach(modelList, image));
    }

    void TearDown() override { CResourceModule::SetCurrent(m_previousModule); }

    std::uint32_t Address() const { return LoopbackAddress(20, 7, static_cast<std::uint8_t>(GetParam().portType)); }

    // The printer, with the operator's SUB power switch on or off.
    std::vector<std::string> Printer(const char* subPower) const
    {
        return {"--kind", GetParam().name, "--model", "SK-1600", "--version", "2.10", "--install-ms", "300",
                "--sub-power", subPower};
    }

    std::string m_key;
    CResourceModule m_module;
    const CResourceModule* m_previousModule = nullptr;
    CUpdater m_updater;
};

TEST_P(NetworkInstallation, InstallsTheImageAndSeesTheTargetVersion)
{
    const Kind& kind = GetParam();
    std::string why;
    if (!CLoopbackPorts::CanBindPrivileged(AddressText(Address()), why))
        GTEST_SKIP() << why;

    {
        // The operator has not yet switched the SUB power off.
        CPrinterEmulatorProcess printer(AddressText(Address()), Printer("on"));
        ASSERT_TRUE(printer.Start()) << printer.Error();
        std::unique_ptr<CPort> port = CreateNetworkPort(kind.portType, Address());
        ASSERT_EQ(m_updater.Connect(port, kind.statusFormat), CUpdater::RESULT_OK) << printer.TranscriptText();
        EXPECT_EQ(m_updater.GetPrinterModel(), L"SK-1600");
        EXPECT_EQ(m_updater.GetPrinterVersion(), 210);
        EXPECT_EQ(m_updater.CheckReady(), CUpdater::RESULT_NOT_READY) << printer.TranscriptText();
    }

    // Now it has: the same printer, started again with the switch off.
    CPrinterEmulatorProcess printer(AddressText(Address()), Printer("off"));
    ASSERT_TRUE(printer.Start()) << printer.Error();
    ASSERT_EQ(m_updater.CheckReady(), CUpdater::RESULT_OK) << printer.TranscriptText();

    CPort& connected = *m_updater.GetPort();
    ASSERT_NE(connected.EnterUpdateMode(), 0) << printer.TranscriptText();
    // Nothing acknowledges the raw boot packet, which is why the installation
    // pauses for seconds here; the test waits for the printer's own record
    // instead, so that the image never races the entry.
    const std::optional<CTranscriptEntry> entry = printer.WaitForEvent(TranscriptEvent::ENTRY_RECOGNISED);
    ASSERT_TRUE(entry) << printer.TranscriptText();
    EXPECT_EQ(entry->Get("channel"), kind.entryChannel);

    const CPufImage& image = *m_updater.GetImage();
    ASSERT_NE(connected.SendData(image.GetData(), image.GetSize(), 0), 0) << printer.TranscriptText();
    int result = -1;
    for (int poll = 0; poll < MAX_POLLS && result != CUpdater::RESULT_OK; ++poll)
    {
        std::this_thread::sleep_for(POLL_PAUSE);
        result = m_updater.PollResult();
    }
    EXPECT_EQ(result, CUpdater::RESULT_OK) << printer.TranscriptText();
    printer.Stop();

    EXPECT_EQ(printer.Events(TranscriptEvent::ENTRY_RECOGNISED).size(), 1u) << printer.TranscriptText();
    EXPECT_TRUE(printer.Events(TranscriptEvent::IMAGE_REJECTED).empty()) << printer.TranscriptText();
    const std::vector<CTranscriptEntry> images = printer.Events(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_EQ(images.size(), 1u) << printer.TranscriptText();
    EXPECT_EQ(images[0].GetInt("length"), static_cast<std::int64_t>(IMAGE_SIZE));
    EXPECT_EQ(images[0].Get("version"), "3.00");
    for (const CTranscriptEntry& stream : printer.Events(TranscriptEvent::IMAGE_STREAM))
        EXPECT_EQ(stream.Get("channel"), kind.imageChannel);
    const std::vector<CTranscriptEntry> finished = printer.Events(TranscriptEvent::INSTALL_FINISHED);
    ASSERT_EQ(finished.size(), 1u) << printer.TranscriptText();
    EXPECT_EQ(finished[0].Get("version"), "3.00");
}

INSTANTIATE_TEST_SUITE_P(EachNetworkKind, NetworkInstallation, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });
}
