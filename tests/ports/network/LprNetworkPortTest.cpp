/*
 * Drives CLprNetworkPort against a scripted CLpdPeer on loopback addresses and checks the exact
 * bytes, files and connection endings the peer recorded. Expected streams are built from
 * RECEIVE_JOB and DataFile, matching the way the peer parses a job: one receive-job command, then
 * for each data file a subcommand line, its bytes and a zero byte. Each case gets a fresh peer and
 * skips if that peer cannot listen. A non-zero return from EnterUpdateMode or SendData means
 * success, and zero means failure.
 */
#include "ports/LprNetworkPort.h"
#include "ports/OpenCodeTable.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ShortDeadlines.h"
#include "tests/ports/network/LpdPeer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Eight bytes: the start of every job's stream, and the offset where its first data file begins.
const std::string RECEIVE_JOB("\x02%lp1 x\n", 8);
// The explicit length of 21 keeps the leading zero byte, which would otherwise end the string at
// once. The literal is split so that \x12 does not absorb the hex-like letters after it.
const std::string BOOT_PACKET("\x00\x12"
                              "BOOT_UpdateMain 0\n"
                              "\xE8",
                              21);
const std::string END_OF_FILE(1, '\0');

std::string DataFile(const std::string& bytes)
{
    // For example, DataFile("PIPE MONITOR") is the subcommand byte, "12 x", a newline, the 12
    // bytes and one zero byte.
    return "\x03" + std::to_string(bytes.size()) + " x\n" + bytes + END_OF_FILE;
}

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    // Values count up from 1 and wrap after 255 through 0. Pattern(3) is {1, 2, 3}, and the
    // content repeats every 256 bytes.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

#define SKIP_UNLESS_LISTENING(peer)                                                                                \
    if (!(peer).Error().empty())                                                                                   \
    GTEST_SKIP() << (peer).Error()

TEST(LprNetworkPortTest, UpdateModeEntryIsOneJobOfThreeDataFiles)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 1);
    for (const int index : {COpenCodeTable::CODE_A, COpenCodeTable::CODE_B})
    {
        const std::string openCode = COpenCodeTable::Get(index);
        // Both open codes are 510 bytes long, which the subcommand check below relies on.
        ASSERT_EQ(openCode.size(), 510u);
        ASSERT_EQ(openCode.substr(0, 10), "OPEN CODE=");

        CLpdPeer peer(address);
        SKIP_UNLESS_LISTENING(peer);
        CLprNetworkPort port(address, index);
        EXPECT_EQ(port.GetOpenCode(), COpenCodeTable::Get(index));
        EXPECT_NE(port.EnterUpdateMode(), 0) << "open code " << index;

        const std::vector<CLpdPeer::Job> jobs = peer.Stop();
        ASSERT_EQ(jobs.size(), 1u);
        const std::string expected = RECEIVE_JOB + DataFile(openCode) + DataFile("PIPE MONITOR") + DataFile(BOOT_PACKET);
        EXPECT_EQ(jobs[0].stream, expected) << "open code " << index;
        // Right after the 8-byte command comes the first subcommand, announcing 510 bytes. The
        // literal is split so the escape ends before the digits.
        EXPECT_EQ(jobs[0].stream.substr(8, 7), std::string("\x03" "510 x\n"));
        EXPECT_FALSE(jobs[0].endedWithReset) << "open code " << index;
    }
}

TEST(LprNetworkPortTest, JobThePrinterRefusesSendsNoDataFile)
{
    struct Case
    {
        const char* name;
        int jobReply;
    };
    const Case cases[] = {
        {"non-zero acknowledgement", 1},
        {"closed without acknowledgement", CLpdPeer::CLOSE},
    };
    const std::uint32_t address = LoopbackAddress(20, 3, 2);
    const std::vector<std::uint8_t> data = Pattern(100);
    for (const Case& entry : cases)
    {
        // Only jobReply is set. Both calls must fail, and every connection recorded must hold
        // nothing after the command.
        CLpdPeer peer(address, {entry.jobReply});
        SKIP_UNLESS_LISTENING(peer);
        CLprNetworkPort port(address, COpenCodeTable::CODE_B);
        EXPECT_EQ(port.EnterUpdateMode(), 0) << entry.name;
        EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0) << entry.name;
        for (const CLpdPeer::Job& job : peer.Stop())
            EXPECT_EQ(job.stream, RECEIVE_JOB) << entry.name;
    }
}

// A printer that hangs up after taking a data file's end byte has not
// acknowledged that file, the last one of the job included.
TEST(LprNetworkPortTest, PrinterThatClosesAfterAFileFailsTheJob)
{
    struct Case
    {
        const char* operation;
        int closeAfterFile;
        std::size_t files;
    };
    // Entry sends three files, and 150 bytes in chunks of 100 send two (100 and 50). Each case
    // therefore closes after the last file or an earlier one. The closed file is still counted, so
    // files is the index plus one.
    const Case cases[] = {
        {"entry", 2, 3},
        {"entry", 1, 2},
        {"entry", 0, 1},
        {"data", 1, 2},
        {"data", 0, 1},
    };
    const std::uint32_t address = LoopbackAddress(20, 3, 3);
    const std::vector<std::uint8_t> data = Pattern(150);
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.operation) + " closed after file " + std::to_string(entry.closeAfterFile));
        CLpdPeer peer(address, {0, entry.closeAfterFile});
        SKIP_UNLESS_LISTENING(peer);
        CLprNetworkPort port(address, COpenCodeTable::CODE_A);
        if (std::string(entry.operation) == "entry")
            EXPECT_EQ(port.EnterUpdateMode(), 0);
        else
            EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 100), 0);
        const std::vector<CLpdPeer::Job> jobs = peer.Stop();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].files.size(), entry.files);
    }
}

TEST(LprNetworkPortTest, DataGoesOutAsDataFilesOfOneJob)
{
    struct Case
    {
        std::uint32_t size;
        std::uint32_t chunk;
        std::vector<std::size_t> files;
    };
    // Chunk 0 splits at 102400 bytes, as 250000 = 102400 + 102400 + 45200 shows. An empty transfer
    // succeeds and sends the command alone.
    const Case cases[] = {
        {0, 0, {}},
        {102400, 0, {102400}},
        {102401, 0, {102400, 1}},
        {204800, 0, {102400, 102400}},
        {250000, 0, {102400, 102400, 45200}},
        {10, 4, {4, 4, 2}},
    };
    const std::uint32_t address = LoopbackAddress(20, 3, 4);
    for (const Case& entry : cases)
    {
        CLpdPeer peer(address);
        SKIP_UNLESS_LISTENING(peer);
        const std::vector<std::uint8_t> data = Pattern(entry.size);
        CLprNetworkPort port(address, COpenCodeTable::CODE_B);
        std::vector<std::uint32_t> progress;
        // Called with the running total: 102401 bytes give 102400, then 102401.
        port.SetProgressObserver([&](std::uint32_t sent, std::uint32_t size) {
            EXPECT_EQ(size, entry.size);
            progress.push_back(sent);
        });
        EXPECT_NE(port.SendData(data.data(), entry.size, entry.chunk), 0) << entry.size << "/" << entry.chunk;

        const std::vector<CLpdPeer::Job> jobs = peer.Stop();
        ASSERT_EQ(jobs.size(), 1u);
        std::string expected = RECEIVE_JOB;
        std::vector<std::uint32_t> acknowledged;
        std::size_t offset = 0;
        for (const std::size_t size : entry.files)
        {
            expected += DataFile(std::string(data.begin() + offset, data.begin() + offset + size));
            offset += size;
            // The offset after each file is the progress value the observer must have reported.
            acknowledged.push_back(static_cast<std::uint32_t>(offset));
        }
        // Told once per acknowledged data file.
        EXPECT_EQ(progress, acknowledged) << entry.size << "/" << entry.chunk;
        EXPECT_EQ(jobs[0].files.size(), entry.files.size()) << entry.size << "/" << entry.chunk;
        // EXPECT_TRUE on the comparison reports a mismatch without printing the streams, which run
        // to hundreds of kilobytes.
        EXPECT_TRUE(jobs[0].stream == expected) << entry.size << "/" << entry.chunk;
        // Every file acknowledged: the job ends as a whole one, with a normal close.
        EXPECT_FALSE(jobs[0].endedWithReset) << entry.size << "/" << entry.chunk;
    }
}

/*
 * A job that does not complete is abandoned in the protocol's own way where
 * the stream stands between commands, and the connection is reset rather
 * than closed, so the printer never takes what it got for a whole job.
 */
TEST(LprNetworkPortTest, JobThatFailsIsAbandonedAndReset)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 9);
    const std::string ABORT_JOB("\x01\n", 2);
    const std::vector<std::uint8_t> data = Pattern(250);
    // 250 bytes in chunks of 100 make three files, as entry does, so every refused index falls
    // within both transfers.
    for (const int refused : {0, 1, 2})
    {
        SCOPED_TRACE("file " + std::to_string(refused) + " refused");
        for (const bool entry : {true, false})
        {
            CLpdPeer::Script script;
            script.refuseFile = refused;
            CLpdPeer peer(address, script);
            SKIP_UNLESS_LISTENING(peer);
            CLprNetworkPort port(address, COpenCodeTable::CODE_A);
            if (entry)
                EXPECT_EQ(port.EnterUpdateMode(), 0);
            else
                EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 100), 0);
            const std::vector<CLpdPeer::Job> jobs = peer.Stop();
            ASSERT_EQ(jobs.size(), 1u);
            // The refused file is stored before it is refused, so refused + 1 files arrive, and
            // the stream must end with the two abort bytes.
            EXPECT_EQ(jobs[0].files.size(), static_cast<std::size_t>(refused + 1));
            EXPECT_EQ(jobs[0].stream.substr(jobs[0].stream.size() - 2), ABORT_JOB) << (entry ? "entry" : "data");
            EXPECT_TRUE(jobs[0].endedWithReset) << (entry ? "entry" : "data");
        }
    }
}

// Zero bytes nobody asked for are not the acknowledgements of what comes next.
TEST(LprNetworkPortTest, BytesThePrinterSentUnaskedFailTheJob)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 10);
    const std::vector<std::uint8_t> data = Pattern(300000);
    for (const bool entry : {true, false})
    {
        CLpdPeer::Script script;
        // 64 KiB of extra zeros arrive with the job's acknowledgement. The port must not take them
        // as later acknowledgements: no data file may arrive complete, and the connection must be
        // reset.
        script.unaskedZeros = 64 * 1024;
        CLpdPeer peer(address, script);
        SKIP_UNLESS_LISTENING(peer);
        CLprNetworkPort port(address, COpenCodeTable::CODE_B);
        if (entry)
            EXPECT_EQ(port.EnterUpdateMode(), 0);
        else
            EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0);
        const std::vector<CLpdPeer::Job> jobs = peer.Stop();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_TRUE(jobs[0].files.empty()) << (entry ? "entry" : "data");
        EXPECT_TRUE(jobs[0].endedWithReset) << (entry ? "entry" : "data");
    }
}

TEST(LprNetworkPortTest, UnreachablePrinterFailsEveryTransfer)
{
    // No peer listens at this address, so every call fails, the empty SendData included, unlike
    // the empty case above where a peer answers.
    CLprNetworkPort port(LoopbackAddress(20, 3, 5), COpenCodeTable::CODE_A);
    const std::uint8_t byte = 0;
    EXPECT_EQ(port.EnterUpdateMode(), 0);
    EXPECT_EQ(port.SendData(&byte, 1, 0), 0);
    EXPECT_EQ(port.SendData(&byte, 0, 0), 0);
}

TEST(LprNetworkPortTest, PrinterThatNeverAcknowledgesFailsTheJob)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 6);
    CLpdPeer peer(address, {CLpdPeer::SILENT});
    SKIP_UNLESS_LISTENING(peer);
    CLprNetworkPort port(address, COpenCodeTable::CODE_B);
    // Short deadlines end the wait for the job acknowledgement that SILENT never sends.
    port.SetTcpDeadlines(ShortDeadlines());
    const std::uint8_t byte = 0;
    EXPECT_EQ(port.EnterUpdateMode(), 0);
    EXPECT_EQ(port.SendData(&byte, 1, 0), 0);
    for (const CLpdPeer::Job& job : peer.Stop())
        EXPECT_EQ(job.stream, RECEIVE_JOB);
}

// Two segments per data file: the subcommand, then the data with its end byte.
TEST(LprNetworkPortTest, DataFileLeavesTogetherWithItsEndByte)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 7);
    CLpdPeer peer(address);
    SKIP_UNLESS_LISTENING(peer);
    CLprNetworkPort port(address, COpenCodeTable::CODE_B);
    ASSERT_NE(port.EnterUpdateMode(), 0);
    const std::vector<CLpdPeer::Job> jobs = peer.Stop();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].files.size(), 3u);
    // One segment carries the receive-job command, and each of the three files takes two: 7 in
    // all.
    EXPECT_EQ(jobs[0].dataSegments, 1 + 2 * 3);
}

/*
 * Every step is acknowledged at once, so no single wait runs out; the
 * transfer as a whole still has to end within its own limit.
 */
TEST(LprNetworkPortTest, PrinterThatKeepsAcknowledgingStillMeetsTheOperationLimit)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 8);
    CTcpDeadlines limited;
    // A 20 ms base and a required rate of 1u << 30 bytes per second keep the operation limit
    // tight.
    limited.operationBase = std::chrono::milliseconds(20);
    limited.minimumBytesPerSecond = 1u << 30;

    CLpdPeer peer(address);
    SKIP_UNLESS_LISTENING(peer);
    const std::vector<std::uint8_t> data = Pattern(20000);
    CLprNetworkPort port(address, COpenCodeTable::CODE_B);
    port.SetTcpDeadlines(limited);
    // A chunk of 1 makes each byte its own data file, 20000 of them, and the peer acknowledges
    // each at once.
    const int result = port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 1);

    EXPECT_EQ(result, 0);
    const std::vector<CLpdPeer::Job> jobs = peer.Stop();
    ASSERT_EQ(jobs.size(), 1u);
    // The limit must end the job before all 20000 files arrive.
    EXPECT_LT(jobs[0].files.size(), data.size());
}
}
