/*
 * Runs a full install against the simulated printer over the fake USB bus: the fixture builds the
 * printer, attaches it behind another maker's scripted printer, gives the updater a model list and
 * a synthetic image, and connects through a USB port. The tests then drive ready checks,
 * update-mode entry, image sending and result polling with a manual clock, and they check
 * transcript events, the units of the image stream and that no device stays open; other cases
 * apply the printer's transport faults.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "engine/PufImage.h"
#include "engine/StatusFormat.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "platform/ResourceModule.h"
#include "tests/ports/usb/SimulatedUsbPrinter.h"
#include "tests/ports/usb/UsbTestSupport.h"
#include "tools/emulator/ManualPrinterClock.h"
#include "tools/emulator/TranscriptEntry.h"
#include "tools/emulator/TranscriptEvents.h"

namespace
{
using namespace std::chrono_literals;

constexpr int TARGET_VERSION = 300;
constexpr int MODEL_ID = 70010;
// Two full pieces of 102400 bytes and a 5000-byte remainder, the split the install test expects to
// see as units.
constexpr std::uint32_t IMAGE_SIZE = 2 * 102400 + 5000;
constexpr int MAX_POLLS = 36;
constexpr auto POLL_INTERVAL = 5000ms;

/*
 * An image as the build would embed it, for an empty image key: the header,
 * a payload, a check byte that brings the sum to CHECK_SUM, and every bit
 * plane turned back against the rotation that decoding applies.
 */
std::unique_ptr<CPufImage> BuildImage(const char* modelId, const char* version)
{
    // One byte longer than IMAGE_SIZE, to hold the check byte at the end.
    std::vector<std::uint8_t> plain(IMAGE_SIZE + 1, 0);
    std::memcpy(plain.data(), "PUF1", 4);
    std::memcpy(plain.data() + 4, modelId, std::strlen(modelId));
    std::memcpy(plain.data() + 10, version, std::strlen(version));
    std::uint8_t sum = 0;
    for (std::size_t i = CPufImage::HEADER_SIZE; i < IMAGE_SIZE; ++i)
        plain[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    for (std::size_t i = 0; i < IMAGE_SIZE; ++i)
        sum = static_cast<std::uint8_t>(sum + plain[i]);
    // The 8-bit sum over all n bytes, wrapping as uint8_t, then equals CHECK_SUM.
    plain[IMAGE_SIZE] = static_cast<std::uint8_t>(CPufImage::CHECK_SUM - sum);

    const std::size_t n = plain.size();
    std::vector<std::uint8_t> scrambled(n, 0);
    for (int k = 0; k < 8; ++k)
    {
        // Each bit plane k is read from a different offset: with n = 209801, plane 0 is shifted by
        // 23311 and plane 7 by 186489.
        const std::size_t distance = (k + 1) * n / 9;
        for (std::size_t i = 0; i < n; ++i)
            scrambled[i] |= plain[(i + distance) % n] & (1u << k);
    }
    auto image = std::make_unique<CPufImage>();
    EXPECT_TRUE(image->Decode(scrambled.data(), n));
    return image;
}

std::string Sha256Of(const std::uint8_t* data, std::size_t size)
{
    CReceivedImage image;
    image.Append(data, size);
    image.Finish();
    return image.Sha256();
}

class UsbInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous module is saved so TearDown can restore it, and later tests see the module
        // they had before.
        m_previousModule = CResourceModule::SetCurrent(&m_module);
        m_settings.m_kind = EConnectionKind::USB;
        m_settings.m_model = "SK-1600";
        // The updater later reports "2.10" as version 210.
        m_settings.m_version = "2.10";
        m_settings.m_installDuration = 3000ms;
    }

    void TearDown() override { CResourceModule::SetCurrent(m_previousModule); }

    // Starts the printer and puts it on the bus behind another maker's printer.
    void StartPrinter()
    {
        m_printer = std::make_unique<CSimulatedPrinter>(m_settings, m_clock, m_transcript);
        // Its scripted device-ID reply names the same model; the refused-open test's log shows
        // that the port never opens it.
        m_bus->Attach(CFakeUsbBus::PrinterInfo(OTHER_VENDOR, 0x0005, 1, "OTHER"),
                      ScriptedPrinter("MDL:SK-1600;VER:1.00;"));
        m_bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2102, 2, "SK0002"),
                      std::make_shared<CSimulatedUsbPrinter>(*m_printer));

        // Target version 300 and model 70010 match the image header built next, whose version
        // field "V3.00" the printer later reports as "3.00".
        auto modelList = std::make_unique<CTargetModelList>(TARGET_VERSION, MODEL_ID, L"SK-1600,SK-980");
        auto image = BuildImage("70010 ", "V3.00");
        ASSERT_TRUE(m_updater.Attach(modelList, image));
    }

    int Connect()
    {
        // A fresh port is built on each call and handed to the updater, which reaches it
        // afterwards through GetPort.
        std::unique_ptr<CPort> port = std::make_unique<CKX900USBPort>(m_bus);
        return m_updater.Connect(port, STATUS_FORMAT_FIXED);
    }

    std::vector<CTranscriptEntry> Events(std::string_view name) const
    {
        std::vector<CTranscriptEntry> found;
        // Lines that do not parse as transcript entries are skipped.
        for (const std::string& line : m_transcript.Lines())
            if (auto entry = CTranscriptEntry::Parse(line); entry && entry->Event() == name)
                found.push_back(*entry);
        return found;
    }

    CResourceModule m_module;
    const CResourceModule* m_previousModule = nullptr;
    CPrinterSettings m_settings;
    CManualPrinterClock m_clock;
    CTranscript m_transcript;
    std::unique_ptr<CSimulatedPrinter> m_printer;
    std::shared_ptr<CFakeUsbBus> m_bus = std::make_shared<CFakeUsbBus>();
    CUpdater m_updater;
};

TEST_F(UsbInstallation, InstallsTheImageAndSeesTheNewVersion)
{
    StartPrinter();
    ASSERT_EQ(Connect(), CUpdater::RESULT_OK) << m_transcript.Text();
    EXPECT_EQ(m_updater.GetPrinterModel(), L"SK-1600");
    EXPECT_EQ(m_updater.GetPrinterVersion(), 210);

    m_printer->SetSubPowerOff(false);
    // The printer counts as ready only after SetSubPowerOff(true).
    EXPECT_EQ(m_updater.CheckReady(), CUpdater::RESULT_NOT_READY);
    m_printer->SetSubPowerOff(true);
    ASSERT_EQ(m_updater.CheckReady(), CUpdater::RESULT_OK);

    const std::size_t streamsBefore = Events(TranscriptEvent::STREAM_OPENED).size();
    ASSERT_NE(m_updater.GetPort()->EnterUpdateMode(), 0) << m_transcript.Text();
    EXPECT_EQ(m_printer->State(), EPrinterState::UPDATE_MODE) << m_transcript.Text();
    // A check that the printer is there, then one stream per unit of the entry.
    EXPECT_EQ(Events(TranscriptEvent::STREAM_OPENED).size() - streamsBefore, 4u);
    EXPECT_EQ(Events(TranscriptEvent::ENTRY_STEP).size(), 3u);

    m_clock.Advance(4000ms);
    const CPufImage& image = *m_updater.GetImage();
    ASSERT_NE(m_updater.GetPort()->SendData(image.GetData(), image.GetSize(), 0), 0) << m_transcript.Text();

    int result = -1;
    int polls = 0;
    // Each poll that is not OK must give RESULT_VERSION, and the clock moves 5000 ms between
    // polls; here the first poll gives RESULT_VERSION and the one after a single interval gives
    // OK, so polls ends at 1.
    while (polls < MAX_POLLS && (result = m_updater.PollResult()) != CUpdater::RESULT_OK)
    {
        EXPECT_EQ(result, CUpdater::RESULT_VERSION) << m_transcript.Text();
        m_clock.Advance(POLL_INTERVAL);
        ++polls;
    }
    ASSERT_EQ(result, CUpdater::RESULT_OK) << m_transcript.Text();
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(m_printer->ReportedVersion(), "3.00");

    const auto received = Events(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_EQ(received.size(), 1u) << m_transcript.Text();
    EXPECT_EQ(received[0].GetInt("length"), IMAGE_SIZE);
    EXPECT_EQ(received[0].Get("sha256"), Sha256Of(image.GetData(), image.GetSize()));

    // The image went out as two default pieces and the remainder, in one stream.
    const auto stream = Events(TranscriptEvent::IMAGE_STREAM).at(0).GetInt("stream");
    std::vector<std::int64_t> pieces;
    for (const CTranscriptEntry& unit : Events(TranscriptEvent::UNIT))
        if (unit.GetInt("stream") == stream)
            pieces.push_back(*unit.GetInt("length"));
    EXPECT_EQ(pieces, (std::vector<std::int64_t>{102400, 102400, 5000}));
    EXPECT_EQ(m_bus->OpenCount(), 0);
}

TEST_F(UsbInstallation, StreamCutDuringTheImageIsAFailedSend)
{
    // The cut counts bytes per stream: the first 102400-byte piece of the image goes through, the
    // second is cut to 47600, and SendData fails.
    m_settings.m_faults.m_closeAfterBytes = 150000;
    StartPrinter();
    ASSERT_EQ(Connect(), CUpdater::RESULT_OK) << m_transcript.Text();
    ASSERT_NE(m_updater.GetPort()->EnterUpdateMode(), 0) << m_transcript.Text();

    const CPufImage& image = *m_updater.GetImage();
    EXPECT_EQ(m_updater.GetPort()->SendData(image.GetData(), image.GetSize(), 0), 0) << m_transcript.Text();
    EXPECT_EQ(Events(TranscriptEvent::IMAGE_REJECTED).size(), 1u) << m_transcript.Text();
    EXPECT_TRUE(Events(TranscriptEvent::INSTALL_STARTED).empty());
    // No install was started, so polling still gives RESULT_VERSION.
    EXPECT_EQ(m_updater.PollResult(), CUpdater::RESULT_VERSION);
}

TEST_F(UsbInstallation, PrinterThatRefusesTheOpenIsNotFound)
{
    m_settings.m_faults.m_refuseConnections = true;
    StartPrinter();
    EXPECT_EQ(Connect(), CUpdater::RESULT_NO_ANSWER);
    // A failed connect leaves the updater without a port.
    EXPECT_EQ(m_updater.GetPort(), nullptr);
    // Another maker's printer answering on the same bus is never asked.
    EXPECT_EQ(m_bus->TakeLog(), (std::vector<std::string>{"refused 1-2"}));
}

TEST_F(UsbInstallation, SilentPrinterIsNotFound)
{
    m_settings.m_faults.m_silentStatus = true;
    StartPrinter();
    EXPECT_EQ(Connect(), CUpdater::RESULT_NO_ANSWER);
    // Any device opened for the status query is closed again, even without an answer.
    EXPECT_EQ(m_bus->OpenCount(), 0);
}
} // namespace
