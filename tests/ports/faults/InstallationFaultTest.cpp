// Whole installations through the updater and the real ports, one printer
// fault per case, for every connection kind: how each one ends, that it ends
// within its bound, and that it leaves no descriptor, thread or process behind.
// Network kinds run against the printer emulator, USB against the simulated
// printer on the fake bus.
#include "engine/Installation.h"
#include "engine/PortType.h"
#include "engine/PufImage.h"
#include "engine/TargetModelList.h"
#include "engine/Updater.h"
#include "platform/ResourceModule.h"
#include "ports/CreateNetworkPort.h"
#include "ports/KX900USBPort.h"
#include "ports/NetworkPort.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ShortDeadlines.h"
#include "tests/ports/faults/ProcessResources.h"
#include "tests/ports/usb/FakeUsbBus.h"
#include "tests/ports/usb/SimulatedUsbPrinter.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tools/emulator/EmulatorOptions.h"
#include "tools/emulator/ManualPrinterClock.h"
#include "tools/emulator/ReceivedImage.h"
#include "tools/emulator/TranscriptEntry.h"
#include "tools/emulator/TranscriptEvents.h"
#include "tools/pufpack/PufPacker.h"
#include "tools/pufpack/SampleImage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr int TARGET_VERSION = 300;
constexpr int MODEL_ID = 70010;
// Many times what a raw-TCP printer's socket buffers take before it reads.
constexpr std::uint32_t IMAGE_SIZE = 10 * 102400 + 5000;
constexpr std::uint16_t SKYLARK_VENDOR = 0xF0CA;
// Far below the real 150 s waits: a case that needs one of them has hung.
constexpr auto CASE_BOUND = 15s;

// Where an installation stopped: the updater's answer when detection or the
// readiness check failed, otherwise the send status end code.
struct Outcome
{
    int detection = CUpdater::RESULT_OK;
    int end = 0;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "{detection " << outcome.detection << ", end " << outcome.end << "}";
}

Outcome Detected(int result)
{
    return {result, 0};
}

Outcome Ended(int code)
{
    return {CUpdater::RESULT_OK, code};
}

struct Kind
{
    const char* name;
    int portType;
};

const Kind ETHERNET1{"Ethernet1", PORT_TYPE_ETHERNET1};
const Kind ETHERNET2{"Ethernet2", PORT_TYPE_ETHERNET2};
const Kind ETHERNET3{"Ethernet3", PORT_TYPE_ETHERNET3};
const Kind USB{"USB", PORT_TYPE_USB};

struct FaultCase
{
    const Kind* kind;
    std::string name;
    std::vector<std::string> faults; // the emulator's fault options
    Outcome expected;
    std::uint32_t address = 0; // a loopback address of its own, for the network kinds
    // The run is cut off: the printer must keep none of it, and a second run
    // (the fault acts once) must install the image, never find it current.
    bool cut = false;
};

void PrintTo(const FaultCase& entry, std::ostream* out)
{
    *out << entry.kind->name << ": " << entry.name;
}

// Stream offsets just past each data file's end byte, in an LPD job of files of these sizes.
std::vector<std::int64_t> LpdFileEnds(const std::vector<std::size_t>& sizes)
{
    constexpr std::int64_t RECEIVE_JOB_COMMAND = 8;
    std::vector<std::int64_t> ends;
    std::int64_t offset = RECEIVE_JOB_COMMAND;
    for (const std::size_t size : sizes)
    {
        const std::int64_t subcommand = 1 + static_cast<std::int64_t>(std::to_string(size).size()) + 3;
        offset += subcommand + static_cast<std::int64_t>(size) + 1;
        ends.push_back(offset);
    }
    return ends;
}

FaultCase HangUpAfter(const Kind& kind, std::int64_t bytes, const std::string& where)
{
    return {&kind,
            "hang-up " + where + " (" + std::to_string(bytes) + " bytes)",
            {"--close-after-bytes", std::to_string(bytes)},
            Ended(SEND_FAILED)};
}

std::vector<FaultCase> Cases()
{
    std::vector<FaultCase> cases;
    for (const Kind* kind : {&ETHERNET1, &ETHERNET2, &ETHERNET3, &USB})
    {
        cases.push_back({kind, "no fault", {}, Ended(SEND_OK)});
        cases.push_back({kind,
                         "refused",
                         {"--refuse-connections"},
                         kind == &USB ? Detected(CUpdater::RESULT_NO_ANSWER) : Ended(SEND_FAILED)});
        cases.push_back({kind, "silent", {"--snmp-silent"}, Detected(CUpdater::RESULT_NO_ANSWER)});
        cases.push_back({kind, "never finishes installing", {"--never-finish-install"}, Ended(SEND_TIMEOUT)});
        cases.push_back(
            {kind, "another model after installing", {"--model-after-install", "SK-2000"}, Ended(SEND_INSTALL_FAILED)});
        cases.push_back(HangUpAfter(*kind, 150000, "mid-image"));
        /*
         * What is left of the image fits in the socket buffers. A raw-TCP
         * printer whose stack acknowledged every byte before it hung up
         * cannot be told from one that took them all, so only the kinds
         * with acknowledgements of their own have this case.
         */
        if (kind != &ETHERNET3)
            cases.push_back(HangUpAfter(*kind, IMAGE_SIZE - 1000, "near the image's end"));
        if (kind != &USB)
            cases.push_back({kind, "mute after accept", {"--mute"}, Ended(SEND_FAILED)});
    }

    for (const Kind* kind : {&ETHERNET1, &ETHERNET2})
    {
        // Acknowledgements 1 to 7 of the entry: the job, then a subcommand and a file each for three files.
        for (int step = 1; step <= 7; ++step)
            cases.push_back({kind,
                             "entry refused at acknowledgement " + std::to_string(step),
                             {"--lpd-nack-job", "1", "--lpd-nack-step", std::to_string(step)},
                             Ended(SEND_FAILED)});
        // The image's job, its first file, and its last acknowledgement.
        constexpr int IMAGE_FILES = IMAGE_SIZE / CPort::DEFAULT_CHUNK_SIZE + 1;
        for (const int step : {1, 2, 3, 1 + 2 * IMAGE_FILES})
            cases.push_back({kind,
                             "image refused at acknowledgement " + std::to_string(step),
                             {"--lpd-nack-job", "2", "--lpd-nack-step", std::to_string(step)},
                             Ended(SEND_FAILED)});

        const std::vector<std::int64_t> entry = LpdFileEnds({510, 12, 21});
        cases.push_back(HangUpAfter(*kind, 0, "at once"));
        cases.push_back(HangUpAfter(*kind, 8, "after the receive-job command"));
        cases.push_back(HangUpAfter(*kind, 15, "after the first subcommand"));
        cases.push_back(HangUpAfter(*kind, 300, "within the open code"));
        for (std::size_t file = 0; file < entry.size(); ++file)
        {
            cases.push_back(
                HangUpAfter(*kind, entry[file] - 1, "before entry file " + std::to_string(file + 1) + "'s end byte"));
            cases.push_back(HangUpAfter(*kind, entry[file], "after entry file " + std::to_string(file + 1)));
        }
        std::vector<std::size_t> pieces(IMAGE_SIZE / CPort::DEFAULT_CHUNK_SIZE, CPort::DEFAULT_CHUNK_SIZE);
        pieces.push_back(IMAGE_SIZE % CPort::DEFAULT_CHUNK_SIZE);
        const std::int64_t image = LpdFileEnds(pieces).back();
        cases.push_back(HangUpAfter(*kind, image - 1, "before the image's last end byte"));
        cases.push_back(HangUpAfter(*kind, image, "after the image's last file"));
    }

    /*
     * Transfers cut off mid-image: by the installer's own deadline (the
     * printer stops reading) or by the printer's reset. Neither may leave an
     * installed image behind.
     */
    for (const Kind* kind : {&ETHERNET1, &ETHERNET2, &ETHERNET3})
    {
        cases.push_back({kind, "installer gives up mid-image", {"--stall-after-bytes", "150000"}, Ended(SEND_FAILED), 0, true});
        cases.push_back({kind, "printer resets mid-image", {"--reset-after-bytes", "150000"}, Ended(SEND_FAILED), 0, true});
    }

    cases.push_back({&ETHERNET3, "refused command port", {"--refuse-port", "9101"}, Ended(SEND_FAILED)});
    cases.push_back({&ETHERNET3, "refused image port", {"--refuse-port", "9100"}, Ended(SEND_FAILED)});
    cases.push_back(HangUpAfter(ETHERNET3, 10, "within the boot packet"));
    cases.push_back(HangUpAfter(USB, 100, "within the open code"));

    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].address = LoopbackAddress(20, 23, static_cast<std::uint8_t>(i + 1));
    return cases;
}

// One emulated printer that the operator has made ready, one fault added.
std::vector<std::string> PrinterOptions(const FaultCase& entry)
{
    std::vector<std::string> options = {"--kind", entry.kind->name, "--model", "SK-1600",      "--version",
                                        "2.10",   "--sub-power",    "off",     "--install-ms", "0"};
    options.insert(options.end(), entry.faults.begin(), entry.faults.end());
    return options;
}

std::string ImageSha256(const CPufImage& image)
{
    CReceivedImage received;
    received.Append(image.GetData(), image.GetSize());
    received.Finish();
    return received.Sha256();
}

// The digest of the last image the printer accepted, empty when none.
std::string AcceptedImage(const std::vector<CTranscriptEntry>& transcript)
{
    std::string digest;
    for (const CTranscriptEntry& entry : transcript)
        if (entry.Event() == TranscriptEvent::IMAGE_RECEIVED)
            digest = entry.Get("sha256").value_or("");
    return digest;
}

/*
 * Time for the installation: instead of pausing, wait until the printer has
 * dealt with the connections so far (settle(n): the first n of them), the
 * update-mode entry before the image, the image before the first poll.
 */
class CSettlingClock : public CInstallationClock
{
public:
    explicit CSettlingClock(std::function<void(int)> settle) : m_settle(std::move(settle)) {}
    void Sleep(std::chrono::milliseconds duration) override
    {
        if (duration == CInstallation::UPDATE_MODE_PAUSE)
            m_settle(1);
        else if (!m_polled)
            m_settle(2);
        m_polled = m_polled || duration == CInstallation::POLL_INTERVAL;
    }

private:
    std::function<void(int)> m_settle;
    bool m_polled = false;
};

// The engine's installation, from detection to its end code.
Outcome Install(CUpdater& updater, std::unique_ptr<CPort>& port, int portType, const std::function<void(int)>& settle)
{
    CSettlingClock clock(settle);
    CInstallation installation(updater, clock);
    int detection = installation.Detect(port, portType);
    if (detection == CUpdater::RESULT_OK)
        detection = installation.CheckReady();
    if (detection != CUpdater::RESULT_OK)
        return Detected(detection);
    return Ended(installation.Run());
}

// Every connection the printer took so far is over, or muted, and there are at least count of them.
bool ConnectionsSettled(const std::vector<CTranscriptEntry>& transcript, int count)
{
    int accepted = 0;
    int over = 0;
    for (const CTranscriptEntry& entry : transcript)
    {
        accepted += entry.Event() == TranscriptEvent::CONNECTION_ACCEPTED;
        over +=
            entry.Event() == TranscriptEvent::CONNECTION_CLOSED || entry.Event() == TranscriptEvent::CONNECTION_MUTED;
    }
    return accepted >= count && over == accepted;
}

class InstallationFault : public ::testing::TestWithParam<FaultCase>
{
protected:
    void SetUp() override
    {
        m_key = CPufPacker::GenerateKey();
        m_module = CResourceModule({}, {}, m_key);
        m_previousModule = CResourceModule::SetCurrent(&m_module);
        const std::optional<std::vector<std::uint8_t>> plain =
            CSampleImage::Build(MODEL_ID, TARGET_VERSION, IMAGE_SIZE);
        ASSERT_TRUE(plain.has_value());
        m_packed = CPufPacker::Pack(*plain, m_key);
    }

    void TearDown() override
    {
        CResourceModule::SetCurrent(m_previousModule);
    }

    // An updater holding the identity and the image, as start-up leaves it.
    bool Attach(CUpdater& updater)
    {
        auto image = std::make_unique<CPufImage>();
        auto modelList = std::make_unique<CTargetModelList>(TARGET_VERSION, MODEL_ID, L"SK-1600,SK-980");
        return image->Decode(m_packed.data(), m_packed.size()) && updater.Attach(modelList, image);
    }

    void RunOnNetwork(const FaultCase& entry);
    void RunOnUsb(const FaultCase& entry);

    std::string m_key;
    CResourceModule m_module;
    const CResourceModule* m_previousModule = nullptr;
    std::vector<std::uint8_t> m_packed;

    Outcome m_outcome;
    std::string m_expectedImage;
    std::string m_acceptedImage;
    std::string m_transcript;
    // For a cut run: what the first run left, and how the second one ended.
    std::string m_imageAfterCut;
    Outcome m_secondOutcome;
    std::size_t m_imagesAccepted = 0;
};

void InstallationFault::RunOnNetwork(const FaultCase& entry)
{
    const std::string address = AddressText(entry.address);
    std::string why;
    if (!CLoopbackPorts::CanBindPrivileged(address, why))
        GTEST_SKIP() << why;

    CPrinterEmulatorProcess printer(address, PrinterOptions(entry));
    ASSERT_TRUE(printer.Start()) << printer.Error();
    int settledBefore = 0;
    const auto run = [&]
    {
        CUpdater updater;
        EXPECT_TRUE(Attach(updater));
        m_expectedImage = ImageSha256(*updater.GetImage());
        std::unique_ptr<CPort> port = CreateNetworkPort(entry.kind->portType, entry.address);
        if (auto* network = dynamic_cast<CNetworkPort*>(port.get()))
            network->SetTcpDeadlines(ShortDeadlines());
        return Install(updater, port, entry.kind->portType,
                       [&](int connections)
                       {
                           printer.WaitUntil([&](const std::vector<CTranscriptEntry>& transcript)
                                             { return ConnectionsSettled(transcript, settledBefore + connections); });
                       });
    };
    m_outcome = run();
    if (entry.cut)
    {
        // Whatever the printer does with the cut connection is done before it is asked again.
        ASSERT_TRUE(printer.WaitUntil([&](const std::vector<CTranscriptEntry>& transcript)
                                      { return ConnectionsSettled(transcript, 2); }))
            << printer.TranscriptText();
        m_imageAfterCut = AcceptedImage(printer.Transcript());
        settledBefore = 2;
        m_secondOutcome = run();
    }
    printer.Stop();
    m_acceptedImage = AcceptedImage(printer.Transcript());
    m_imagesAccepted = printer.Events(TranscriptEvent::IMAGE_RECEIVED).size();
    m_transcript = printer.TranscriptText();
}

void InstallationFault::RunOnUsb(const FaultCase& entry)
{
    std::vector<std::string> arguments = {"--address", "127.0.0.1"};
    const std::vector<std::string> options = PrinterOptions(entry);
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::string error;
    const std::optional<CEmulatorOptions> parsed = CEmulatorOptions::Parse(arguments, error);
    ASSERT_TRUE(parsed.has_value()) << error;

    CManualPrinterClock clock;
    CTranscript transcript;
    CSimulatedPrinter printer(parsed->m_settings, clock, transcript);
    {
        auto bus = std::make_shared<CFakeUsbBus>();
        bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2102, 2, "SK0002"),
                    std::make_shared<CSimulatedUsbPrinter>(printer));
        CUpdater updater;
        ASSERT_TRUE(Attach(updater));
        m_expectedImage = ImageSha256(*updater.GetImage());
        std::unique_ptr<CPort> port = std::make_unique<CKX900USBPort>(bus);
        m_outcome = Install(updater, port, entry.kind->portType, [](int) {});
        EXPECT_EQ(bus->OpenCount(), 0);
    }

    std::vector<CTranscriptEntry> entries;
    for (const std::string& line : transcript.Lines())
    {
        m_transcript += line + "\n";
        if (auto parsed = CTranscriptEntry::Parse(line))
            entries.push_back(*parsed);
    }
    m_acceptedImage = AcceptedImage(entries);
}

TEST_P(InstallationFault, EndsAsExpectedWithinItsBoundLeavingNothingBehind)
{
    const FaultCase& entry = GetParam();

    const CProcessResources before = CProcessResources::Now();
    const auto started = std::chrono::steady_clock::now();
    if (entry.kind == &USB)
        RunOnUsb(entry);
    else
        RunOnNetwork(entry);
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto elapsed = std::chrono::steady_clock::now() - started;
    const CProcessResources after = CProcessResources::Now();

    EXPECT_EQ(m_outcome, entry.expected) << m_transcript;
    EXPECT_LT(elapsed, CASE_BOUND);
    // Success only when the printer holds the very image that was sent.
    if (m_outcome.end == SEND_OK)
    {
        EXPECT_EQ(m_acceptedImage, m_expectedImage) << m_transcript;
    }
    if (entry.cut)
    {
        EXPECT_EQ(m_imageAfterCut, "") << "the cut image was installed\n" << m_transcript;
        EXPECT_EQ(m_secondOutcome, Ended(SEND_OK)) << m_transcript;
        // Only the second run's image, however late the printer took the first.
        EXPECT_EQ(m_imagesAccepted, 1u) << m_transcript;
        EXPECT_EQ(m_acceptedImage, m_expectedImage) << m_transcript;
    }
    EXPECT_EQ(after.m_descriptors, before.m_descriptors);
    EXPECT_EQ(after.m_threads, before.m_threads);
    EXPECT_TRUE(after.m_children.empty()) << after.m_children.size() << " child processes left";
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info)
{
    std::string name = std::string(info.param.kind->name) + "_";
    bool upper = true;
    for (const char c : info.param.name)
    {
        if (std::isalnum(static_cast<unsigned char>(c)))
        {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        }
        else
            upper = true;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EachKind, InstallationFault, ::testing::ValuesIn(Cases()), CaseName);
} // namespace
