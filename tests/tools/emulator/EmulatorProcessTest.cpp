/*
 * Runs the printer emulator as a separate process on its own loopback address and drives it the
 * way real clients do. It uses snmpget for status queries, LPD jobs on port 515, raw TCP on 9101
 * and 9100, and ss to list the emulator's sockets. Each outcome is checked both in the replies
 * received and in the emulator's transcript, read through CPrinterEmulatorProcess's waits and
 * event lists. Every test uses a distinct 127.x address so emulators never compete for a port, and
 * most tests skip where ports below 1024 cannot be bound.
 */
#include "tests/platform/net/ChildProcess.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/LoopbackListener.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tests/tools/emulator/LoopbackClient.h"
#include "tests/tools/emulator/PrinterTestBytes.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

using PrinterTestBytes::Bytes;

namespace
{
// The two status objects queried over SNMP; the tests expect the same status text from both.
constexpr const char* LPR_STATUS_OID = ".1.3.6.1.4.1.47781.2.2.2.1.24.1";
constexpr const char* RAW_STATUS_OID = ".1.3.6.1.4.1.47782.3.2.1.1";

// A macro rather than a function because GTEST_SKIP has to return from the test body itself.
#define SKIP_WITHOUT_PRIVILEGED_PORTS(address)                                                                       \
    do                                                                                                              \
    {                                                                                                               \
        std::string why;                                                                                            \
        if (!CLoopbackPorts::CanBindPrivileged(address, why))                                                       \
            GTEST_SKIP() << why;                                                                                    \
    } while (false)

// Output and exit status of a command; the commands used bound their own waits.
std::pair<std::string, int> RunCommand(const std::string& command)
{
    // stderr goes into the same pipe, so tool error messages such as snmpget's timeout text can be
    // searched in the output.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return {"cannot run " + command, -1};
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // pclose returns the wait status rather than the plain exit code; the tests only compare it
    // with zero.
    return {output, pclose(pipe)};
}

// Debian's snmpget, one SNMPv1 request, one short wait. Its configuration and
// state stay in a private directory: a first run with the system's would create
// directories under /var/lib/snmp and say so on the output compared here.
std::pair<std::string, int> SnmpGet(const std::string& address, const char* oid, const char* community = "public",
                                    const char* timeoutSeconds = "1")
{
    // The directory exists only for this one query, so no snmpget state carries over between
    // calls.
    const CTemporaryDirectory directory;
    // Made beforehand, or snmpget announces making it.
    std::error_code ignored;
    std::filesystem::create_directory(directory.Path() + "/cert_indexes", ignored);
    // Empty MIBS and a MIB directory with no files keep snmpget from loading any MIB. -r 0
    // disables retries, so a silent printer costs only the timeout. -Oqv prints just the value,
    // which the tests compare literally.
    return RunCommand("SNMP_PERSISTENT_DIR=" + directory.Path() + " SNMPCONFPATH=" + directory.Path() +
                      " MIBDIRS=" + directory.Path() + " MIBS= snmpget -v1 -c " + community + " -t " + timeoutSeconds +
                      " -r 0 -Oqv " + address + " " + oid);
}

// Sends an LPD job the way the installer does on a connection the caller
// ends, and collects every reply byte (-1 for a closed connection, -2 for no
// reply in time). Stops at the first non-zero reply. With cutLastFile the last
// file goes out one byte short and without its end byte.
std::vector<int> SendLpdFiles(CLoopbackClient& client, const std::vector<Bytes>& files, bool cutLastFile = false)
{
    std::vector<int> replies;
    // Each exchange sends bytes and records one reply byte. A failed send records nothing, and
    // only a zero reply lets the job go on.
    const auto exchange = [&](const Bytes& bytes) {
        if (!client.Send(bytes))
            return false;
        replies.push_back(client.ReadByte().value_or(-2));
        return replies.back() == 0;
    };
    // Opens a receive-job for the queue "%lp1 x". Each file then follows as a \x03 command
    // carrying its length, then the file body, then a single 0 byte, and each step is answered. A
    // complete three-file job therefore gives 1 + 3 × 2 = 7 replies.
    if (!exchange(PrinterTestBytes::Text("\x02%lp1 x\n")))
        return replies;
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        const Bytes& file = files[i];
        if (!exchange(PrinterTestBytes::Text("\x03" + std::to_string(file.size()) + " x\n")))
            return replies;
        if (cutLastFile && i + 1 == files.size())
        {
            // Sends all but the last byte and no end byte, and returns without reading a reply, so
            // the job is cut inside that file with only 6 replies recorded.
            client.Send(Bytes(file.begin(), file.end() - 1));
            return replies;
        }
        if (!client.Send(file) || !exchange({0}))
            return replies;
    }
    return replies;
}

// The same on a connection of its own, closed normally afterwards.
std::vector<int> SendLpdJob(const std::string& address, const std::vector<Bytes>& files)
{
    CLoopbackClient client;
    // -3 marks a failed connect, kept apart from the reply codes -1 and -2.
    if (client.Connect(address, 515) != 0)
        return {-3};
    return SendLpdFiles(client, files);
}

// The first of these events, waited for with the fixture's bound.
std::optional<CTranscriptEntry> WaitForOneOf(const CPrinterEmulatorProcess& printer,
                                             const std::vector<std::string>& events)
{
    std::optional<CTranscriptEntry> found;
    // The predicate scans the whole transcript on every call, so the earliest matching entry wins,
    // whichever of the listed events it is.
    printer.WaitUntil([&](const std::vector<CTranscriptEntry>& transcript) {
        for (const CTranscriptEntry& entry : transcript)
            if (std::find(events.begin(), events.end(), entry.Event()) != events.end())
            {
                found = entry;
                return true;
            }
        return false;
    });
    return found;
}

// Two entry jobs that differ only in the OpenCode argument. Each is three files, so a fully
// accepted job answers with seven zeros.
const std::vector<Bytes> ENTRY_A = {PrinterTestBytes::OpenCode(0), PrinterTestBytes::MONITOR,
                                    PrinterTestBytes::BOOT_PACKET};
const std::vector<Bytes> ENTRY_B = {PrinterTestBytes::OpenCode(1), PrinterTestBytes::MONITOR,
                                    PrinterTestBytes::BOOT_PACKET};
}

TEST(EmulatorProcess, SnmpGetReadsTheStatusTextForBothObjectsWithCommunityPublicOnly)
{
    const std::string address = "127.30.1.1";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet2", "--model", "SK-980", "--version", "2.05"});
    ASSERT_TRUE(printer.Start()) << printer.Error();

    for (const char* oid : {LPR_STATUS_OID, RAW_STATUS_OID})
    {
        // Each status object must return the identical status text, and each query must then
        // appear in the transcript with that object.
        const auto [output, status] = SnmpGet(address, oid);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output, "\"MDL:SK-980;VER:2.05;STATUS:01088000000A;\"\n") << oid;
        EXPECT_TRUE(printer.WaitForEvent(TranscriptEvent::STATUS_QUERY,
                                         [oid](const CTranscriptEntry& e) { return e.Get("object") == oid; }))
            << printer.TranscriptText();
    }
    // A community other than public must get no answer. The 0.3 s timeout keeps that expected
    // failure short.
    const auto [output, status] = SnmpGet(address, LPR_STATUS_OID, "private", "0.3");
    EXPECT_NE(status, 0) << output;

    EXPECT_TRUE(printer.Stop()) << "the emulator did not end cleanly on SIGTERM";
}

TEST(EmulatorProcess, SilentPrinterLetsTheQueryTimeOut)
{
    const std::string address = "127.30.1.2";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    CPrinterEmulatorProcess printer(address, {"--snmp-silent"});
    ASSERT_TRUE(printer.Start()) << printer.Error();

    const auto [output, status] = SnmpGet(address, LPR_STATUS_OID, "public", "0.3");
    EXPECT_NE(status, 0);
    // The word "Timeout" comes from snmpget itself, captured through RunCommand's merged stderr.
    EXPECT_NE(output.find("Timeout"), std::string::npos) << output;
    const auto query = printer.WaitForEvent(TranscriptEvent::STATUS_QUERY);
    ASSERT_TRUE(query) << printer.TranscriptText();
    // The query is still logged even though it went unanswered, with "answered" set to false.
    EXPECT_EQ(query->GetBool("answered"), false);
}

TEST(EmulatorProcess, LpdEntryAndImageAreAcknowledgedAndInstalled)
{
    const std::string address = "127.30.1.3";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet1", "--install-ms", "100"});
    ASSERT_TRUE(printer.Start()) << printer.Error();

    // Seven zeros: the receive-job command, then the command and end byte of each of the three
    // files.
    EXPECT_EQ(SendLpdJob(address, ENTRY_A), std::vector<int>(7, 0)) << printer.TranscriptText();
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::ENTRY_RECOGNISED)) << printer.TranscriptText();

    const Bytes image = PrinterTestBytes::Image("Ver 3.00", 250000);
    // The image goes as two 102400-byte files and the remainder; the printer must join them into
    // one image of the full length.
    const Bytes first(image.begin(), image.begin() + 102400);
    const Bytes second(image.begin() + 102400, image.begin() + 204800);
    const Bytes rest(image.begin() + 204800, image.end());
    EXPECT_EQ(SendLpdJob(address, {first, second, rest}), std::vector<int>(7, 0));
    const auto received = printer.WaitForEvent(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_TRUE(received) << printer.TranscriptText();
    EXPECT_EQ(received->GetInt("length"), static_cast<std::int64_t>(image.size()));
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::INSTALL_FINISHED)) << printer.TranscriptText();

    const auto [output, status] = SnmpGet(address, LPR_STATUS_OID);
    // The version in the status text now matches the "Ver 3.00" written into the image.
    EXPECT_EQ(output, "\"MDL:SK-1600;VER:3.00;STATUS:8000000A;\"\n");

    // What the printer saw of the job: the command and each data file with its length.
    const auto jobs = printer.Events(TranscriptEvent::LPD_RECEIVE_JOB);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].Get("queue"), "%lp1 x");
    std::vector<std::int64_t> counts;
    for (const auto& subcommand : printer.Events(TranscriptEvent::LPD_SUBCOMMAND))
        counts.push_back(subcommand.GetInt("count").value_or(-1));
    // The counts cover both jobs in order: the entry's three files (510, 12 and 21 bytes), then
    // the image's three. The last one is 250032 - 204800 = 45232, so the built image is the 250000
    // requested bytes plus a 32-byte header.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{510, 12, 21, 102400, 102400, 250032 - 204800}));
}

TEST(EmulatorProcess, LpdFaultsRefuseAStepOrHangUp)
{
    const std::string address = "127.30.1.4";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    {
        // The receive-job command refused in the first job only.
        CPrinterEmulatorProcess printer(address, {"--lpd-nack-step", "1", "--lpd-nack-job", "1"});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        // SendLpdFiles stops at the first non-zero reply, so the refused command leaves a
        // one-element list. The second job is not affected by the fault.
        EXPECT_EQ(SendLpdJob(address, ENTRY_B), std::vector<int>{1});
        EXPECT_EQ(SendLpdJob(address, ENTRY_B), std::vector<int>(7, 0)) << printer.TranscriptText();
    }
    {
        // The open code's data file refused: the printer never sees it.
        CPrinterEmulatorProcess printer(address, {"--lpd-nack-step", "3", "--lpd-nack-byte", "2"});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        // The receive-job command and the data-file command are both answered 0. The file body is
        // then answered with the configured code 2.
        EXPECT_EQ(SendLpdJob(address, ENTRY_B), (std::vector<int>{0, 0, 2}));
        ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::CONNECTION_CLOSED)) << printer.TranscriptText();
        // The connection ends without any ENTRY_STEP logged, showing the refused file was not
        // taken.
        EXPECT_TRUE(printer.Events(TranscriptEvent::ENTRY_STEP).empty()) << printer.TranscriptText();
    }
    {
        // Hang up on the entry's very last byte, unanswered: the entry still counts.
        const std::size_t entryBytes = 8 + (7 + 510 + 1) + (6 + 12 + 1) + (6 + 21 + 1);
        CPrinterEmulatorProcess printer(address, {"--close-after-bytes", std::to_string(entryBytes)});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        // Six zeros then -1: the last end byte is read, but the connection closes instead of
        // answering it.
        std::vector<int> expected(6, 0);
        expected.push_back(-1);
        EXPECT_EQ(SendLpdJob(address, ENTRY_B), expected);
        EXPECT_TRUE(printer.WaitForEvent(TranscriptEvent::ENTRY_RECOGNISED)) << printer.TranscriptText();
    }
}

TEST(EmulatorProcess, RawTcpBootPacketThenImageStream)
{
    const std::string address = "127.30.1.5";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet3", "--install-ms", "100", "--sub-power", "on"});
    ASSERT_TRUE(printer.Start()) << printer.Error();

    {
        CLoopbackClient command;
        // The boot packet goes to 9101, and the inner block closes that client before the data
        // connection on 9100 opens.
        ASSERT_EQ(command.Connect(address, 9101), 0);
        ASSERT_TRUE(command.Send(PrinterTestBytes::RAW_BOOT_PACKET));
    }
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::ENTRY_RECOGNISED)) << printer.TranscriptText();
    {
        CLoopbackClient data;
        ASSERT_EQ(data.Connect(address, 9100), 0);
        // The client closes normally at the end of the block, and a normal close is what lets a
        // raw image count.
        ASSERT_TRUE(data.Send(PrinterTestBytes::Image()));
    }
    const auto received = printer.WaitForEvent(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_TRUE(received) << printer.TranscriptText();
    EXPECT_EQ(received->Get("sha256"), PrinterTestBytes::DEFAULT_IMAGE_SHA256);
    ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::INSTALL_FINISHED)) << printer.TranscriptText();

    const auto [output, status] = SnmpGet(address, RAW_STATUS_OID);
    EXPECT_EQ(output, "\"MDL:SK-1600;VER:3.00;STATUS:01080000000A;\"\n");
}

TEST(EmulatorProcess, RefusedPortRefusesAndMutePrinterHangsUpWhenIdle)
{
    const std::string address = "127.30.1.6";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    {
        CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet3", "--refuse-port", "9101"});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        CLoopbackClient command;
        // Connect returns an errno value. The refused port gives ECONNREFUSED while 9100 on the
        // same emulator still accepts.
        EXPECT_EQ(command.Connect(address, 9101), ECONNREFUSED);
        CLoopbackClient data;
        EXPECT_EQ(data.Connect(address, 9100), 0);
    }
    {
        // --mute means the printer never answers, and the 300 ms idle timeout makes it hang up
        // soon after.
        CPrinterEmulatorProcess printer(address, {"--mute", "--idle-timeout-ms", "300"});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        CLoopbackClient client;
        ASSERT_EQ(client.Connect(address, 515), 0);
        ASSERT_TRUE(client.Send(PrinterTestBytes::Text("\x02%lp1 x\n")));
        // Never an answer; the connection just ends.
        EXPECT_EQ(client.ReadByte(), -1);
        // While muted, the receive-job command is never logged as a job.
        EXPECT_TRUE(printer.Events(TranscriptEvent::LPD_RECEIVE_JOB).empty());
    }
}

TEST(EmulatorProcess, ListensOnItsOwnAddressOnly)
{
    const std::string address = "127.30.1.7";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    CPrinterEmulatorProcess printer(address);
    ASSERT_TRUE(printer.Start()) << printer.Error();

    // Lists listening TCP and UDP sockets with their owning processes and no header line.
    const auto [output, status] = RunCommand("ss -H -lntup");
    ASSERT_EQ(status, 0) << output;
    std::set<std::string> endpoints;
    // The trailing comma stops pid 12 from matching a line that belongs to pid 123.
    const std::string owner = "pid=" + std::to_string(printer.Pid()) + ",";
    std::size_t lineStart = 0;
    while (lineStart < output.size())
    {
        const std::size_t lineEnd = output.find('\n', lineStart);
        const std::string line = output.substr(lineStart, lineEnd - lineStart);
        // A last line with no newline is still read, and the loop then ends.
        lineStart = lineEnd == std::string::npos ? output.size() : lineEnd + 1;
        if (line.find(owner) == std::string::npos)
            continue;
        char protocol[16] = {};
        char state[32] = {};
        char local[64] = {};
        // The columns are protocol, state, receive queue, send queue and local address; the two
        // queue columns are skipped.
        if (std::sscanf(line.c_str(), "%15s %31s %*s %*s %63s", protocol, state, local) == 3)
            endpoints.insert(std::string(protocol) + " " + local);
    }
    // Exactly these four sockets, all on the emulator's own address and none on a wildcard
    // address.
    const std::set<std::string> expected = {"udp " + address + ":161", "tcp " + address + ":515",
                                            "tcp " + address + ":9100", "tcp " + address + ":9101"};
    EXPECT_EQ(endpoints, expected) << output;
}

// The scripts take the names from here: one a line, each declared name once.
TEST(EmulatorProcess, ListsTheTranscriptEventNames)
{
    const auto [output, status] = RunCommand(CPrinterEmulatorProcess::ExecutablePath() + " --list-events");
    ASSERT_EQ(status, 0) << output;
    std::string expected;
    for (const char* event : TranscriptEvent::ALL)
        expected += std::string(event) + "\n";
    EXPECT_EQ(output, expected);
    // Comparing the set's size with the array's size shows that no name appears twice.
    EXPECT_EQ(std::set<std::string>(std::begin(TranscriptEvent::ALL), std::end(TranscriptEvent::ALL)).size(),
              std::size(TranscriptEvent::ALL));
}

TEST(EmulatorProcess, StartReportsWhyTheEmulatorDidNotComeUp)
{
    const std::string address = "127.30.1.8";
    SKIP_WITHOUT_PRIVILEGED_PORTS(address);
    CPrinterEmulatorProcess first(address);
    ASSERT_TRUE(first.Start()) << first.Error();

    CPrinterEmulatorProcess second(address);
    // The second emulator collides with the first. Its error must report both the early exit and
    // the emulator's own message for the failed UDP 161 bind.
    EXPECT_FALSE(second.Start());
    EXPECT_NE(second.Error().find("ended before it was ready"), std::string::npos) << second.Error();
    EXPECT_NE(second.Error().find(address + ":161 (udp): Address already in use"), std::string::npos)
        << second.Error();

    // A TCP port taken by someone else is named too.
    const std::string otherAddress = "127.30.1.9";
    // Holds TCP 9100 before the emulator starts, so only that port collides and the error must
    // name it.
    const CLoopbackListener taken(LoopbackAddress(30, 1, 9), 9100);
    ASSERT_EQ(taken.Error(), "");
    CPrinterEmulatorProcess blocked(otherAddress);
    EXPECT_FALSE(blocked.Start());
    EXPECT_NE(blocked.Error().find(otherAddress + ":9100 (tcp): Address already in use"), std::string::npos)
        << blocked.Error();

    // An option error also reaches Error, because the emulator exits before it becomes ready.
    CPrinterEmulatorProcess badOption(address, {"--kind", "Parallel"});
    EXPECT_FALSE(badOption.Start());
    EXPECT_NE(badOption.Error().find("bad value for --kind: Parallel"), std::string::npos) << badOption.Error();
}

TEST(EmulatorProcess, WithoutPrivilegeSaysThatThePortsNeedRoot)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to drop privileges";
    // As nobody; the emulator ends at once, and `timeout` bounds it should it come up after all.
    const auto [output, status] = RunCommand("timeout -s KILL 5 setpriv --reuid=65534 --regid=65534 --clear-groups "
                                             "--inh-caps=-all " +
                                             CPrinterEmulatorProcess::ExecutablePath() + " --address 127.30.1.10");
    // Without the bind message the run failed for some other reason, or nobody was allowed to
    // bind, so the test skips rather than fails.
    if (output.find("cannot listen on") == std::string::npos)
        GTEST_SKIP() << "nobody could not run the emulator here, or may bind low ports: " << output;
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("127.30.1.10:161 (udp): Permission denied; ports below 1024 need root or CAP_NET_BIND_SERVICE"),
              std::string::npos)
        << output;
}

/*
 * Over raw TCP only the end of the connection says whether the image is whole:
 * a reset discards it even when every byte arrived, and a normal close
 * installs what came. The header carries no length, so after a normal close
 * only a cut inside the 32-byte header shows; a cut transfer must end with a
 * reset.
 */
TEST(EmulatorProcess, RawImageIsTakenOnlyWhenItsConnectionEndsNormally)
{
    // A 1 MiB payload; with the 32-byte header the stream is 1048608 bytes, the count quoted in
    // the whole-image reset case.
    const Bytes image = PrinterTestBytes::Image("Ver 3.00", 1 << 20);
    struct Case
    {
        const char* name;
        std::uint8_t host;
        std::size_t bytes;
        bool reset;
        const char* event;
        std::string reason;
    };
    const Case cases[] = {
        {"whole, normal close", 1, image.size(), false, TranscriptEvent::IMAGE_RECEIVED, ""},
        {"whole, reset", 2, image.size(), true, TranscriptEvent::IMAGE_REJECTED,
         "image stream cut after 1048608 bytes"},
        {"part, reset", 3, 4096, true, TranscriptEvent::IMAGE_REJECTED, "image stream cut after 4096 bytes"},
        {"inside the header, normal close", 4, 20, false, TranscriptEvent::IMAGE_REJECTED,
         "image of 20 bytes is shorter than its 32-byte header"},
        {"past the header, normal close", 5, 4096, false, TranscriptEvent::IMAGE_RECEIVED, ""},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh address and emulator, so no transcript entries from an earlier
        // case are seen.
        const std::string address = "127.36.1." + std::to_string(c.host);
        SKIP_WITHOUT_PRIVILEGED_PORTS(address);
        CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet3"});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        {
            CLoopbackClient command;
            ASSERT_EQ(command.Connect(address, 9101), 0);
            ASSERT_TRUE(command.Send(PrinterTestBytes::RAW_BOOT_PACKET));
        }
        ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::ENTRY_RECOGNISED)) << c.name << "\n"
                                                                             << printer.TranscriptText();

        CLoopbackClient data;
        ASSERT_EQ(data.Connect(address, 9100), 0);
        ASSERT_TRUE(data.Send(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(c.bytes))));
        // Every byte is in the printer's receive queue, some likely still unread, when the reset comes.
        ASSERT_TRUE(data.WaitUntilAcknowledged()) << c.name;
        if (c.reset)
            data.Reset();
        else
            data.Close();

        const auto outcome = WaitForOneOf(printer, {TranscriptEvent::IMAGE_RECEIVED, TranscriptEvent::IMAGE_REJECTED});
        ASSERT_TRUE(outcome) << c.name << "\n" << printer.TranscriptText();
        EXPECT_EQ(outcome->Event(), c.event) << c.name << "\n" << printer.TranscriptText();
        EXPECT_EQ(outcome->Get("reason").value_or(""), c.reason) << c.name;
        EXPECT_EQ(outcome->GetInt("length"), static_cast<std::int64_t>(c.bytes)) << c.name;
        // The printer read every byte sent before it saw how the connection ended.
        const auto closed = printer.Events(TranscriptEvent::CONNECTION_CLOSED);
        // Two closes are expected: the command connection first, then the data connection. The
        // second one records how the stream ended and how many bytes were read.
        ASSERT_EQ(closed.size(), 2u) << c.name << "\n" << printer.TranscriptText();
        EXPECT_EQ(closed[1].Get("reason"), c.reset ? "peer reset" : "peer closed") << c.name;
        EXPECT_EQ(closed[1].GetInt("bytes"), static_cast<std::int64_t>(c.bytes)) << c.name;
    }
}

// An LPD job counts only when its connection ends normally between commands:
// aborted, reset or ended inside a data file, it is discarded, entry or image.
TEST(EmulatorProcess, LpdJobAbortedResetOrCutIsDiscarded)
{
    enum class EEnd
    {
        CLOSE,
        ABORT_THEN_CLOSE,
        RESET,
        SHORT_LAST_FILE_THEN_CLOSE,
    };
    const Bytes image = PrinterTestBytes::Image("Ver 3.00", 250000);
    const std::vector<Bytes> imageFiles = {Bytes(image.begin(), image.begin() + 102400),
                                           Bytes(image.begin() + 102400, image.begin() + 204800),
                                           Bytes(image.begin() + 204800, image.end())};
    struct Case
    {
        const char* name;
        std::uint8_t host;
        bool image; // else the entry's job
        EEnd end;
        const char* event;
        std::string reason;
    };
    // An entry job has three units, one per file. Cutting the boot packet leaves 2 units that
    // count. A cut image counts 204800 bytes: the first two files whole and nothing of the third.
    const Case cases[] = {
        {"entry, close", 1, false, EEnd::CLOSE, TranscriptEvent::ENTRY_RECOGNISED, ""},
        {"entry, abort", 2, false, EEnd::ABORT_THEN_CLOSE, TranscriptEvent::ENTRY_REJECTED,
         "job cut after 3 of 3 entry units"},
        {"entry, reset", 3, false, EEnd::RESET, TranscriptEvent::ENTRY_REJECTED, "job cut after 3 of 3 entry units"},
        {"entry, short boot packet", 4, false, EEnd::SHORT_LAST_FILE_THEN_CLOSE, TranscriptEvent::ENTRY_REJECTED,
         "job cut after 2 of 3 entry units"},
        {"image, close", 5, true, EEnd::CLOSE, TranscriptEvent::IMAGE_RECEIVED, ""},
        {"image, abort", 6, true, EEnd::ABORT_THEN_CLOSE, TranscriptEvent::IMAGE_REJECTED,
         "image stream cut after 250032 bytes"},
        {"image, reset", 7, true, EEnd::RESET, TranscriptEvent::IMAGE_REJECTED, "image stream cut after 250032 bytes"},
        {"image, short last file", 8, true, EEnd::SHORT_LAST_FILE_THEN_CLOSE, TranscriptEvent::IMAGE_REJECTED,
         "image stream cut after 204800 bytes"},
    };
    for (const Case& c : cases)
    {
        const std::string address = "127.36.2." + std::to_string(c.host);
        SKIP_WITHOUT_PRIVILEGED_PORTS(address);
        CPrinterEmulatorProcess printer(address, {"--kind", "Ethernet1"});
        ASSERT_TRUE(printer.Start()) << printer.Error();
        if (c.image)
        {
            // An image job is only meaningful after an entry has been recognised, so each image
            // case sends the entry first.
            ASSERT_EQ(SendLpdJob(address, ENTRY_A), std::vector<int>(7, 0)) << c.name;
            ASSERT_TRUE(printer.WaitForEvent(TranscriptEvent::ENTRY_RECOGNISED)) << c.name << "\n"
                                                                                 << printer.TranscriptText();
        }

        CLoopbackClient client;
        ASSERT_EQ(client.Connect(address, 515), 0);
        const bool shortLastFile = c.end == EEnd::SHORT_LAST_FILE_THEN_CLOSE;
        // A full send gives 7 zero replies. A cut one gives 6, because the short last file sends
        // no end byte and waits for no reply.
        EXPECT_EQ(SendLpdFiles(client, c.image ? imageFiles : ENTRY_A, shortLastFile),
                  std::vector<int>(shortLastFile ? 6 : 7, 0))
            << c.name;
        if (c.end == EEnd::ABORT_THEN_CLOSE)
        {
            // The abort command is sent after every file was acknowledged. It is answered with 0,
            // yet the job must still be discarded.
            ASSERT_TRUE(client.Send(PrinterTestBytes::Text("\x01\n")));
            EXPECT_EQ(client.ReadByte(), 0) << c.name;
        }
        if (c.end == EEnd::RESET)
            client.Reset();
        else
            client.Close();

        const auto outcome =
            c.image ? WaitForOneOf(printer, {TranscriptEvent::IMAGE_RECEIVED, TranscriptEvent::IMAGE_REJECTED})
                    : WaitForOneOf(printer, {TranscriptEvent::ENTRY_RECOGNISED, TranscriptEvent::ENTRY_REJECTED});
        ASSERT_TRUE(outcome) << c.name << "\n" << printer.TranscriptText();
        EXPECT_EQ(outcome->Event(), c.event) << c.name << "\n" << printer.TranscriptText();
        EXPECT_EQ(outcome->Get("reason").value_or(""), c.reason) << c.name;
        // Installation starts only for an accepted image. Every other case must leave no
        // INSTALL_STARTED event.
        EXPECT_EQ(printer.Events(TranscriptEvent::INSTALL_STARTED).size(),
                  c.event == std::string(TranscriptEvent::IMAGE_RECEIVED) ? 1u : 0u)
            << c.name;
    }
}
