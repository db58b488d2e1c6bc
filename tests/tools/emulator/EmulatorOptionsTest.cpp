/*
 * Checks CEmulatorOptions::Parse against the emulator's command line. It covers every printer
 * setting and fault flag read into its field, and the exact error text for each refused input. It
 * also checks that numbers are read as decimal even with leading zeros, and that a repeated
 * setting keeps its last value. Finally it checks that the usage text names every option and that
 * --help and --list-events parse without --address.
 */
#include "tools/emulator/EmulatorOptions.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Mixes the "--name value" and "--name=value" forms. --refuse-port is the one option that collects
// its values, so its two uses give both ports in order.
TEST(EmulatorOptions, ReadsPrinterAndFaultOptions)
{
    std::string error;
    const auto options = CEmulatorOptions::Parse(
        {"--address", "127.30.0.1", "--kind=Ethernet3", "--model", "SK-980", "--version", "1.05", "--sub-power", "on",
         "--status-bits", "7fffffff", "--install-ms", "250", "--silent-while-installing", "--transcript", "/tmp/t",
         "--idle-timeout-ms", "500", "--refuse-port", "9101", "--refuse-port=515", "--lpd-nack-step", "3",
         "--lpd-nack-job", "2", "--lpd-nack-byte", "255", "--close-after-bytes", "0", "--mute", "--snmp-silent",
         "--never-finish-install", "--model-after-install", "SK-9999", "--stays-in-update-mode", "--reset-after-bytes",
         "150000", "--stall-after-bytes", "7", "--read-bytes-per-second", "1000000"},
        error);
    ASSERT_TRUE(options) << error;
    const CPrinterSettings& settings = options->m_settings;
    const CPrinterFaults& faults = settings.m_faults;
    EXPECT_EQ(options->m_address, "127.30.0.1");
    EXPECT_EQ(settings.m_kind, EConnectionKind::ETHERNET3);
    EXPECT_EQ(settings.m_model, "SK-980");
    EXPECT_EQ(settings.m_version, "1.05");
    EXPECT_FALSE(settings.m_subPowerOff);
    // The --status-bits value 7fffffff is read as hexadecimal without any 0x prefix.
    EXPECT_EQ(settings.m_otherStatusBits, 0x7FFFFFFFu);
    EXPECT_EQ(settings.m_installDuration, 250ms);
    EXPECT_FALSE(settings.m_answerWhileInstalling);
    EXPECT_EQ(options->m_transcriptPath, "/tmp/t");
    EXPECT_EQ(options->m_idleTimeout, 500ms);
    EXPECT_EQ(faults.m_refusedTcpPorts, (std::vector<std::uint16_t>{9101, 515}));
    EXPECT_EQ(faults.m_lpdNackStep, 3);
    EXPECT_EQ(faults.m_lpdNackJob, 2);
    EXPECT_EQ(faults.m_lpdNackByte, 255);
    // Zero is accepted for --close-after-bytes, while --lpd-nack-byte refuses 0 in the next test.
    EXPECT_EQ(faults.m_closeAfterBytes, 0);
    EXPECT_TRUE(faults.m_muteAfterAccept);
    EXPECT_TRUE(faults.m_silentStatus);
    EXPECT_TRUE(faults.m_neverFinishInstall);
    EXPECT_EQ(faults.m_modelAfterInstall, "SK-9999");
    EXPECT_TRUE(faults.m_staysInUpdateMode);
    EXPECT_EQ(faults.m_resetAfterBytes, 150000);
    EXPECT_EQ(faults.m_stallAfterBytes, 7);
    EXPECT_EQ(faults.m_readBytesPerSecond, 1000000u);
}

TEST(EmulatorOptions, RefusesWhatWouldListenElsewhereOrMeansNothing)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{}, "--address is required"},
        {{"--address", "0.0.0.0"}, "--address 0.0.0.0 is outside 127.0.0.0/8; the emulator listens on loopback only"},
        {{"--address", "10.0.0.5"}, "--address 10.0.0.5 is outside 127.0.0.0/8; the emulator listens on loopback only"},
        {{"--address", "128.0.0.1"}, "--address 128.0.0.1 is outside 127.0.0.0/8; the emulator listens on loopback only"},
        {{"--address", "localhost"}, "bad value for --address: localhost"},
        {{"--address", "127.30.0.1", "--kind", "ethernet2"}, "bad value for --kind: ethernet2"},
        {{"--address", "127.30.0.1", "--sub-power", "yes"}, "bad value for --sub-power: yes"},
        {{"--address", "127.30.0.1", "--install-ms", "-1"}, "bad value for --install-ms: -1"},
        {{"--address", "127.30.0.1", "--lpd-nack-byte", "0"}, "bad value for --lpd-nack-byte: 0"},
        {{"--address", "127.30.0.1", "--status-bits", "1FFFFFFFF"}, "bad value for --status-bits: 1FFFFFFFF"},
        {{"--address", "127.30.0.1", "--model"}, "--model needs a value"},
        {{"--address", "127.30.0.1", "--mute=yes"}, "unknown option --mute=yes"},
        {{"--address", "127.30.0.1", "--port", "1515"}, "unknown option --port"},
        {{"--address", "127.30.0.1", "-h"}, "unknown option -h"},
        {{"--address", "127.30.0.1", "stray"}, "unknown option stray"},
        {{"--address", "127.30.0.1", "--", "--mute"}, "unknown option --"},
        {{"--help=yes"}, "unknown option --help=yes"},
        {{"--address", "127.30.0.1", "--refuse-port", "9101", "515"}, "unknown option 515"},
        {{"--address", "127.30.0.1", "--install-ms", "0x10"}, "bad value for --install-ms: 0x10"},
        {{"--address", "127.30.0.1", "--lpd-nack-step", "true"}, "bad value for --lpd-nack-step: true"},
        {{"--address", "127.30.0.1", "--refuse-port", " 515"}, "bad value for --refuse-port:  515"},
        {{"--address", "127.30.0.1", "--transcript", ""}, "bad value for --transcript: "},
        {{"--address", "127.30.0.1", "--kind", "USB", "--kind", "Parallel"}, "bad value for --kind: Parallel"},
        {{"--help", "--bogus"}, "unknown option --bogus"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // Parse returns something that tests false on failure and fills error, so both the result
        // and the message are checked.
        EXPECT_FALSE(CEmulatorOptions::Parse(c.arguments, error));
        EXPECT_EQ(error, c.error);
    }
}

// "010" becomes 10 ms and the status bits "0010" become 0x10, so leading zeros neither switch to
// octal nor cause a refusal. 1099511627776 is 2^40, so the close-after-bytes count must hold
// values wider than 32 bits.
TEST(EmulatorOptions, ReadsNumbersInDecimalAndTheLastOfARepeatedSetting)
{
    std::string error;
    const auto options = CEmulatorOptions::Parse({"--address", "127.30.0.1", "--install-ms", "010", "--status-bits",
                                                  "0010", "--model", "SK-980", "--model", "SK-1600X", "--lpd-nack-job",
                                                  "007", "--close-after-bytes=1099511627776"},
                                                 error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->m_settings.m_installDuration, 10ms);
    EXPECT_EQ(options->m_settings.m_otherStatusBits, 0x10u);
    EXPECT_EQ(options->m_settings.m_model, "SK-1600X");
    EXPECT_EQ(options->m_settings.m_faults.m_lpdNackJob, 7);
    EXPECT_EQ(options->m_settings.m_faults.m_closeAfterBytes, 1LL << 40);
}

// Each option is searched for together with its placeholder, along with the section headings and
// two fixed phrases. An option added to the parser but left out of the help text fails here.
TEST(EmulatorOptions, HelpNamesEverySettingAndFault)
{
    const std::string usage = CEmulatorOptions::UsageText();
    for (const char* option :
         {"--address A", "--kind K", "--model M", "--version V", "--sub-power on|off", "--status-bits HEX",
          "--install-ms N", "--silent-while-installing", "--transcript PATH", "--idle-timeout-ms N",
          "--refuse-connections", "--refuse-port P", "--lpd-nack-step N", "--lpd-nack-job J", "--lpd-nack-byte B",
          "--close-after-bytes N", "--mute", "--snmp-silent", "--never-finish-install", "--model-after-install M",
          "--stays-in-update-mode", "--reset-after-bytes N", "--stall-after-bytes N", "--read-bytes-per-second N",
          "--help", "--list-events", "Printer:", "Faults:", "TCP 9100", "(default Ethernet2)"})
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from\n" << usage;
}

// --help and --list-events are each accepted alone. Setting one flag does not set the other.
TEST(EmulatorOptions, HelpAndEventListNeedNoAddress)
{
    std::string error;
    const auto help = CEmulatorOptions::Parse({"--help"}, error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->m_help);
    const auto events = CEmulatorOptions::Parse({"--list-events"}, error);
    ASSERT_TRUE(events) << error;
    EXPECT_TRUE(events->m_listEvents);
    EXPECT_FALSE(events->m_help);
}
