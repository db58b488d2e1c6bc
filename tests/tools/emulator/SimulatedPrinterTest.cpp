/*
 * Exercises CSimulatedPrinter through CPrinterHarness, which delivers entry units and image pieces
 * on the channel each connection kind uses and moves a manual clock by hand. Results are read from
 * the printer's state, its status text and the events in its transcript. A run is an update-mode
 * entry, then an image in a later stream, then an install that ends once the configured duration
 * has passed. The cases cover status formatting, entry and image rejection with their reasons,
 * faults switched on in the settings, and repeated runs.
 */
#include "tests/tools/emulator/PrinterHarness.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using PrinterTestBytes::Bytes;

namespace
{
// Every case uses a 3000 ms install, so an install finishes exactly 3000 ms after the clock time
// its image arrived at.
CPrinterSettings Settings(EConnectionKind kind)
{
    CPrinterSettings settings;
    settings.m_kind = kind;
    settings.m_installDuration = 3000ms;
    return settings;
}

// This is the status line before any install: model SK-1600 and version 2.10 come from the default
// settings, and only the status word varies.
std::string Status(std::string_view word)
{
    return "MDL:SK-1600;VER:2.10;STATUS:" + std::string(word) + ";";
}
}

TEST(SimulatedPrinterStatus, WordFormAndReadyBitFollowKindAndSubPower)
{
    struct Case
    {
        EConnectionKind kind;
        bool subPowerOff;
        std::uint32_t otherBits;
        std::string expected;
    };
    // ETHERNET1 and USB give the bare 8-digit word, while ETHERNET2 and ETHERNET3 prefix it with
    // 0108. Bit 31 follows subPowerOff alone, so with 0xFFFFFFFF as the other bits and the switch
    // on, the word is 7FFFFFFF.
    const Case cases[] = {
        {EConnectionKind::ETHERNET1, true, 0x0000000A, Status("8000000A")},
        {EConnectionKind::USB, false, 0x0000000A, Status("0000000A")},
        {EConnectionKind::ETHERNET2, true, 0x0000000A, Status("01088000000A")},
        // Only the SUB power switch decides bit 31.
        {EConnectionKind::ETHERNET3, false, 0xFFFFFFFF, Status("01087FFFFFFF")},
    };
    for (const Case& c : cases)
    {
        CPrinterSettings settings = Settings(c.kind);
        settings.m_subPowerOff = c.subPowerOff;
        settings.m_otherStatusBits = c.otherBits;
        CPrinterHarness harness(settings);
        EXPECT_EQ(harness.Printer().StatusText(), c.expected) << CPrinterSettings::KindName(c.kind);
    }
}

TEST(SimulatedPrinterStatus, SubPowerSwitchIsReadAtEveryQuery)
{
    CPrinterSettings settings = Settings(EConnectionKind::ETHERNET1);
    settings.m_subPowerOff = false;
    CPrinterHarness harness(settings);
    // The same printer answers differently once SetSubPowerOff is called, without being rebuilt.
    // The transcript logs each query with its text and whether it was answered.
    EXPECT_EQ(harness.Printer().AnswerStatusQuery(EPrinterChannel::SNMP), Status("0000000A"));
    harness.Printer().SetSubPowerOff(true);
    EXPECT_EQ(harness.Printer().AnswerStatusQuery(EPrinterChannel::SNMP), Status("8000000A"));

    const auto queries = harness.Events(TranscriptEvent::STATUS_QUERY);
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1].Get("text"), Status("8000000A"));
    EXPECT_EQ(queries[1].GetBool("answered"), true);
}

// Lets GoogleTest print an EConnectionKind parameter by its kind name in failure messages.
void PrintTo(EConnectionKind kind, std::ostream* out)
{
    *out << CPrinterSettings::KindName(kind);
}

class SimulatedPrinterInstall : public testing::TestWithParam<EConnectionKind>
{
};

TEST_P(SimulatedPrinterInstall, RecognisesEntryTakesImageAndReportsItsVersionOnceInstalled)
{
    CPrinterHarness harness(Settings(GetParam()));
    CSimulatedPrinter& printer = harness.Printer();

    harness.SendEntry();
    ASSERT_EQ(printer.State(), EPrinterState::UPDATE_MODE) << harness.TranscriptText();
    ASSERT_EQ(harness.Events(TranscriptEvent::ENTRY_RECOGNISED).size(), 1u);

    // The image arrives at 4000 ms on the manual clock, so with a 3000 ms install the finish is
    // due at 7000. At 2999 ms later the printer is still installing with the old version, and 1 ms
    // more makes it idle.
    harness.Clock().Advance(4000ms);
    // 300-byte pieces cut the 1056-byte image into four units of 300, 300, 300 and 156, which must
    // be joined before hashing.
    harness.SendImage(PrinterTestBytes::Image("Ver 3.00", 1024), 300);
    const auto received = harness.Events(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_EQ(received.size(), 1u) << harness.TranscriptText();
    EXPECT_EQ(received[0].GetInt("length"), 32 + 1024);
    EXPECT_EQ(received[0].Get("sha256"), PrinterTestBytes::DEFAULT_IMAGE_SHA256);
    EXPECT_EQ(received[0].GetInt("model_id"), 70010);
    EXPECT_EQ(received[0].Get("version"), "3.00");

    // Installing: the old version until the install time is up, not a moment before.
    harness.Clock().Advance(2999ms);
    EXPECT_EQ(printer.State(), EPrinterState::INSTALLING);
    EXPECT_NE(printer.StatusText()->find("VER:2.10;"), std::string::npos);
    harness.Clock().Advance(1ms);
    EXPECT_EQ(printer.State(), EPrinterState::IDLE);
    EXPECT_NE(printer.StatusText()->find("VER:3.00;"), std::string::npos);

    const auto finished = harness.Events(TranscriptEvent::INSTALL_FINISHED);
    ASSERT_EQ(finished.size(), 1u);
    // 4000 + 3000: the finish is stamped with the clock time, not with the time since the image
    // arrived.
    EXPECT_EQ(finished[0].GetInt("ms"), 4000 + 3000);
    EXPECT_EQ(finished[0].Get("version"), "3.00");
}

// Runs the install case once for each connection kind, each named by KindName.
INSTANTIATE_TEST_SUITE_P(EveryKind, SimulatedPrinterInstall,
                         testing::Values(EConnectionKind::ETHERNET1, EConnectionKind::ETHERNET2,
                                         EConnectionKind::ETHERNET3, EConnectionKind::USB),
                         [](const auto& info) { return std::string(CPrinterSettings::KindName(info.param)); });

TEST(SimulatedPrinterEntry, RejectsAnythingButTheExactEntryAndSaysWhy)
{
    using namespace PrinterTestBytes;
    // Each broken copy changes one byte or drops the last one. The expected reason names what
    // differs: byte 300 of open code B, the boot packet's check byte or length word, or the raw
    // packet's frame or text check byte.
    Bytes alteredCode = OpenCode(1);
    alteredCode[300] ^= 0x01;
    Bytes badCheck = BOOT_PACKET;
    badCheck[20] = 0xE7;
    Bytes badLength = BOOT_PACKET;
    badLength[1] = 0x13;
    Bytes badFrame = RAW_BOOT_PACKET;
    badFrame[24] = 0xB8;
    Bytes badTextCheck = RAW_BOOT_PACKET;
    badTextCheck[23] = 0xD5;
    Bytes shortCode = OpenCode(1);
    shortCode.pop_back();
    const Bytes shortRaw(RAW_BOOT_PACKET.begin(), RAW_BOOT_PACKET.end() - 1);

    struct Case
    {
        const char* name;
        EConnectionKind kind;
        EPrinterChannel channel;
        std::vector<Bytes> units;
        std::string reason;
        bool complete = true;
    };
    // "raw packet twice" sends two correct packets in one stream, and they are judged together as
    // 50 bytes. Cases with complete false cut the job, which is rejected even when all three units
    // arrived.
    const std::vector<Case> cases = {
        {"code B to Ethernet1", EConnectionKind::ETHERNET1, EPrinterChannel::LPD, {OpenCode(1), MONITOR, BOOT_PACKET},
         "open code B where open code A is expected"},
        {"code A to Ethernet2", EConnectionKind::ETHERNET2, EPrinterChannel::LPD, {OpenCode(0), MONITOR, BOOT_PACKET},
         "open code A where open code B is expected"},
        {"short code", EConnectionKind::ETHERNET2, EPrinterChannel::LPD, {shortCode, MONITOR, BOOT_PACKET},
         "open code of 509 bytes, expected 510"},
        {"altered code", EConnectionKind::ETHERNET2, EPrinterChannel::LPD, {alteredCode, MONITOR, BOOT_PACKET},
         "differs from open code B at byte 300"},
        {"monitor with terminator", EConnectionKind::ETHERNET1, EPrinterChannel::LPD,
         {OpenCode(0), Text(std::string_view("PIPE MONITOR\0", 13)), BOOT_PACKET}, "expected \"PIPE MONITOR\""},
        {"boot check byte", EConnectionKind::ETHERNET2, EPrinterChannel::LPD, {OpenCode(1), MONITOR, badCheck},
         "check byte 0xE7, expected 0xE8"},
        {"boot length word", EConnectionKind::ETHERNET1, EPrinterChannel::LPD, {OpenCode(0), MONITOR, badLength},
         "length word 0x0013, expected 0x0012"},
        {"job ends early", EConnectionKind::ETHERNET2, EPrinterChannel::LPD, {OpenCode(1), MONITOR},
         "job ended after 2 of 3 entry units"},
        // A job that does not end properly is discarded, however much of it arrived.
        {"whole job cut", EConnectionKind::ETHERNET1, EPrinterChannel::LPD, {OpenCode(0), MONITOR, BOOT_PACKET},
         "job cut after 3 of 3 entry units", false},
        {"job cut early", EConnectionKind::ETHERNET2, EPrinterChannel::LPD, {OpenCode(1)},
         "job cut after 1 of 3 entry units", false},
        {"raw frame check", EConnectionKind::ETHERNET3, EPrinterChannel::RAW_COMMAND, {badFrame},
         "frame check byte 0xB8, expected 0xB9"},
        {"raw text check", EConnectionKind::ETHERNET3, EPrinterChannel::RAW_COMMAND, {badTextCheck},
         "text check byte 0xD5, expected 0xD6"},
        {"raw short", EConnectionKind::ETHERNET3, EPrinterChannel::RAW_COMMAND, {shortRaw},
         "raw boot packet of 24 bytes, expected 25"},
        {"raw packet twice", EConnectionKind::ETHERNET3, EPrinterChannel::RAW_COMMAND,
         {RAW_BOOT_PACKET, RAW_BOOT_PACKET}, "raw boot packet of 50 bytes, expected 25"},
    };
    for (const Case& c : cases)
    {
        CPrinterHarness harness(Settings(c.kind));
        harness.Stream(c.channel, c.units, c.complete);
        const auto rejected = harness.Events(TranscriptEvent::ENTRY_REJECTED);
        ASSERT_EQ(rejected.size(), 1u) << c.name << "\n" << harness.TranscriptText();
        EXPECT_NE(rejected[0].Get("reason")->find(c.reason), std::string::npos)
            << c.name << ": " << *rejected[0].Get("reason");
        // A rejected entry leaves the printer idle, so a following image is treated as print data
        // and produces no IMAGE_RECEIVED event.
        EXPECT_EQ(harness.Printer().State(), EPrinterState::IDLE) << c.name;

        // Not in update mode: an image now is just print data.
        harness.SendImage(PrinterTestBytes::Image());
        EXPECT_TRUE(harness.Events(TranscriptEvent::IMAGE_RECEIVED).empty()) << c.name;
    }
}

TEST(SimulatedPrinterEntry, UsbUnitsOfTheEntryMustComeInOrder)
{
    using namespace PrinterTestBytes;
    CPrinterHarness harness(Settings(EConnectionKind::USB));
    // The open code followed directly by the boot packet skips MONITOR, so the USB entry is
    // rejected. SendEntry afterwards starts again from its first open.
    harness.Stream(EPrinterChannel::USB, {OpenCode(0)});
    harness.Stream(EPrinterChannel::USB, {BOOT_PACKET});
    EXPECT_EQ(harness.Events(TranscriptEvent::ENTRY_REJECTED).size(), 1u);

    // A later, correct entry is recognised afresh.
    harness.SendEntry();
    EXPECT_EQ(harness.Printer().State(), EPrinterState::UPDATE_MODE) << harness.TranscriptText();
}

TEST(SimulatedPrinterEntry, PrintDataIsIgnoredAndDoesNotDisturbALaterEntry)
{
    CPrinterHarness harness(Settings(EConnectionKind::ETHERNET1));
    // Plain print data is logged as one UNIT_IGNORED event, not as a rejected entry.
    harness.Stream(EPrinterChannel::LPD, {PrinterTestBytes::Text("%!PS plain print job")});
    EXPECT_EQ(harness.Events(TranscriptEvent::UNIT_IGNORED).size(), 1u);
    EXPECT_TRUE(harness.Events(TranscriptEvent::ENTRY_REJECTED).empty());

    harness.SendEntry();
    EXPECT_EQ(harness.Printer().State(), EPrinterState::UPDATE_MODE) << harness.TranscriptText();
}

TEST(SimulatedPrinterEntry, ImageComesFromALaterStreamThatCarriesData)
{
    using namespace PrinterTestBytes;
    {
        // Data after the boot packet in the entry job is not the image.
        CPrinterHarness harness(Settings(EConnectionKind::ETHERNET2));
        // Image() as a fourth unit of the entry job is not taken as the image; only the later
        // SendImage stream moves the printer to INSTALLING.
        harness.Stream(EPrinterChannel::LPD, {OpenCode(1), MONITOR, BOOT_PACKET, Image()});
        EXPECT_EQ(harness.Printer().State(), EPrinterState::UPDATE_MODE) << harness.TranscriptText();
        harness.SendImage(Image());
        EXPECT_EQ(harness.Printer().State(), EPrinterState::INSTALLING) << harness.TranscriptText();
    }
    {
        // A USB open without writes (a status query, a presence check) is not the image.
        CPrinterHarness harness(Settings(EConnectionKind::USB));
        harness.SendEntry();
        // An empty USB stream leaves update mode waiting for a stream that carries data.
        harness.Stream(EPrinterChannel::USB, {});
        EXPECT_EQ(harness.Printer().State(), EPrinterState::UPDATE_MODE) << harness.TranscriptText();
        harness.SendImage(Image());
        EXPECT_EQ(harness.Printer().State(), EPrinterState::INSTALLING) << harness.TranscriptText();
    }
}

TEST(SimulatedPrinterImage, RefusesAnImageWithoutItsHeaderOrCutShort)
{
    struct Case
    {
        const char* name;
        Bytes image;
        bool complete;
        std::string reason;
    };
    // wrongMagic replaces the fourth header byte, so the magic reads PUF2. headerOnly minus one
    // byte is 31 bytes, one short of the header. The cut case sends a whole image on a stream that
    // does not end properly.
    Bytes wrongMagic = PrinterTestBytes::Image();
    wrongMagic[3] = '2';
    const Bytes headerOnly = PrinterTestBytes::Image("Ver 3.00", 0);
    const Case cases[] = {
        {"wrong magic", wrongMagic, true, "header does not begin with PUF1"},
        {"31 bytes", Bytes(headerOnly.begin(), headerOnly.end() - 1), true,
         "image of 31 bytes is shorter than its 32-byte header"},
        {"cut", PrinterTestBytes::Image(), false, "image stream cut after 1056 bytes"},
    };
    for (const Case& c : cases)
    {
        CPrinterHarness harness(Settings(EConnectionKind::ETHERNET3));
        harness.SendEntry();
        harness.SendImage(c.image, 102400, c.complete);
        const auto rejected = harness.Events(TranscriptEvent::IMAGE_REJECTED);
        ASSERT_EQ(rejected.size(), 1u) << c.name << "\n" << harness.TranscriptText();
        EXPECT_EQ(rejected[0].Get("reason"), c.reason) << c.name;
        // A refused image sends the printer back to IDLE without starting an install, and it keeps
        // reporting version 2.10.
        EXPECT_EQ(harness.Printer().State(), EPrinterState::IDLE) << c.name;
        EXPECT_TRUE(harness.Events(TranscriptEvent::INSTALL_STARTED).empty()) << c.name;
        EXPECT_EQ(harness.Printer().ReportedVersion(), "2.10") << c.name;
    }
}

TEST(SimulatedPrinterImage, HeaderHoldingOnlyAHeaderIsStillAnImage)
{
    CPrinterHarness harness(Settings(EConnectionKind::USB));
    harness.SendEntry();
    // 32 header bytes with an empty body pass the header check and start an install.
    harness.SendImage(PrinterTestBytes::Image("Ver 3.00", 0));
    EXPECT_EQ(harness.Printer().State(), EPrinterState::INSTALLING) << harness.TranscriptText();
}

TEST(SimulatedPrinterFaults, StatusAndInstallFaults)
{
    {
        CPrinterSettings settings = Settings(EConnectionKind::ETHERNET2);
        // m_silentStatus makes AnswerStatusQuery return no answer, and the transcript records that
        // query as unanswered.
        settings.m_faults.m_silentStatus = true;
        CPrinterHarness harness(settings);
        EXPECT_FALSE(harness.Printer().AnswerStatusQuery(EPrinterChannel::SNMP));
        EXPECT_EQ(harness.Events(TranscriptEvent::STATUS_QUERY).at(0).GetBool("answered"), false);
    }
    {
        CPrinterSettings settings = Settings(EConnectionKind::ETHERNET2);
        // With m_answerWhileInstalling off, StatusText is empty during the install. It comes back
        // with the new version once the 3000 ms are up.
        settings.m_answerWhileInstalling = false;
        CPrinterHarness harness(settings);
        harness.SendEntry();
        harness.SendImage(PrinterTestBytes::Image());
        EXPECT_FALSE(harness.Printer().StatusText());
        harness.Clock().Advance(3000ms);
        EXPECT_NE(harness.Printer().StatusText().value_or("").find("VER:3.00;"), std::string::npos);
    }
    {
        CPrinterSettings settings = Settings(EConnectionKind::ETHERNET1);
        // m_neverFinishInstall leaves no next change scheduled, so even 24 hours later the printer
        // is INSTALLING with the old version.
        settings.m_faults.m_neverFinishInstall = true;
        CPrinterHarness harness(settings);
        harness.SendEntry();
        harness.SendImage(PrinterTestBytes::Image());
        EXPECT_FALSE(harness.Printer().NextChange());
        harness.Clock().Advance(24h);
        EXPECT_EQ(harness.Printer().State(), EPrinterState::INSTALLING);
        EXPECT_EQ(harness.Printer().ReportedVersion(), "2.10");
    }
    {
        CPrinterSettings settings = Settings(EConnectionKind::USB);
        // The model from m_modelAfterInstall is reported only after the install finishes; until
        // then the default SK-1600 remains.
        settings.m_faults.m_modelAfterInstall = "SK-9999";
        CPrinterHarness harness(settings);
        harness.SendEntry();
        harness.SendImage(PrinterTestBytes::Image());
        EXPECT_EQ(harness.Printer().ReportedModel(), "SK-1600");
        harness.Clock().Advance(3000ms);
        EXPECT_EQ(harness.Printer().StatusText(), "MDL:SK-9999;VER:3.00;STATUS:8000000A;");
    }
}

TEST(SimulatedPrinterImage, InstallsAgainAfterAnInstallation)
{
    // A second entry and image after a finished install bring the printer to the newer version.
    CPrinterHarness harness(Settings(EConnectionKind::ETHERNET2));
    harness.SendEntry();
    harness.SendImage(PrinterTestBytes::Image("Ver 3.00"));
    harness.Clock().Advance(3000ms);
    harness.SendEntry();
    harness.SendImage(PrinterTestBytes::Image("Ver 3.10"));
    harness.Clock().Advance(3000ms);
    EXPECT_EQ(harness.Printer().ReportedVersion(), "3.10") << harness.TranscriptText();
}

TEST(SimulatedPrinterFaults, PrinterKeptInUpdateModeTakesTheNextRunsEntryAsItsImage)
{
    using namespace PrinterTestBytes;
    Bytes wrongMagic = Image();
    wrongMagic[0] = 'Q';
    struct Case
    {
        const char* name;
        EConnectionKind kind;
        bool staysInUpdateMode;
        bool cut; // else refused for its header
        std::string versionAfterNextRun;
    };
    // With m_staysInUpdateMode, a cut or refused image leaves the printer in UPDATE_MODE and logs
    // UPDATE_MODE_KEPT. The next run's entry then reaches the image channel first and is taken as
    // the image. It is refused for lacking PUF1, so that run's real image is not installed and the
    // version stays 2.10.
    const Case cases[] = {
        {"back to idle by default", EConnectionKind::ETHERNET1, false, true, "3.10"},
        {"LPD, cut", EConnectionKind::ETHERNET1, true, true, "2.10"},
        {"LPD, refused", EConnectionKind::ETHERNET2, true, false, "2.10"},
        {"USB, cut", EConnectionKind::USB, true, true, "2.10"},
        // The boot packet goes to 9101, not to the image channel: that run installs.
        {"raw TCP, cut", EConnectionKind::ETHERNET3, true, true, "3.10"},
    };
    for (const Case& c : cases)
    {
        CPrinterSettings settings = Settings(c.kind);
        settings.m_faults.m_staysInUpdateMode = c.staysInUpdateMode;
        CPrinterHarness harness(settings);
        harness.SendEntry();
        // When cut is true, a valid image goes out on an unfinished stream. Otherwise wrongMagic
        // goes out on a finished stream and is refused for its header.
        harness.SendImage(c.cut ? Image() : wrongMagic, 102400, !c.cut);
        EXPECT_EQ(harness.Printer().State(), c.staysInUpdateMode ? EPrinterState::UPDATE_MODE : EPrinterState::IDLE)
            << c.name;
        EXPECT_EQ(harness.Events(TranscriptEvent::UPDATE_MODE_KEPT).size(), c.staysInUpdateMode ? 1u : 0u) << c.name;

        harness.SendEntry();
        harness.SendImage(Image("Ver 3.10"));
        harness.Clock().Advance(3000ms);
        EXPECT_EQ(harness.Printer().ReportedVersion(), c.versionAfterNextRun)
            << c.name << "\n" << harness.TranscriptText();
        // rejected[0] is the first run's image and rejected[1] is the next run's entry taken as an
        // image.
        if (c.versionAfterNextRun == "2.10")
        {
            const auto rejected = harness.Events(TranscriptEvent::IMAGE_REJECTED);
            ASSERT_EQ(rejected.size(), 2u) << c.name << "\n" << harness.TranscriptText();
            EXPECT_EQ(rejected[1].Get("reason"), "header does not begin with PUF1") << c.name;
        }

        // The entry taken as the image ended update mode: the run after installs.
        harness.SendEntry();
        harness.SendImage(Image("Ver 3.20"));
        harness.Clock().Advance(3000ms);
        EXPECT_EQ(harness.Printer().ReportedVersion(), "3.20") << c.name << "\n" << harness.TranscriptText();
    }
}
