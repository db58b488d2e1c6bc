#include "ports/LprNetworkPort.h"
#include "ports/OpenCodeTable.h"
#include "tests/platform/net/LoopbackAddress.h"
#include "tests/platform/net/ShortDeadlines.h"
#include "tests/ports/network/LpdPeer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
const std::string RECEIVE_JOB("\x02%lp1 x\n", 8);
const std::string BOOT_PACKET("\x00\x12"
                              "BOOT_UpdateMain 0\n"
                              "\xE8",
                              21);
const std::string END_OF_FILE(1, '\0');

std::string DataFile(const std::string& bytes)
{
    return "\x03" + std::to_string(bytes.size()) + " x\n" + bytes + END_OF_FILE;
}

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

class LprDeadlineTest : public ShortDeadlines
{
};

#define SKIP_UNLESS_LISTENING(peer)                                                                                \
    if (!(peer).Error().empty())                                                                                   \
    GTEST_SKIP() << (peer).Error()

TEST(LprNetworkPortTest, UpdateModeEntryIsOneJobOfThreeDataFiles)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 1);
    for (const int index : {COpenCodeTable::CODE_A, COpenCodeTable::CODE_B})
    {
        const std::string openCode = COpenCodeTable::Get(index);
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
        EXPECT_EQ(jobs[0].stream.substr(8, 7), std::string("\x03" "510 x\n"));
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
        CLpdPeer peer(address, {entry.jobReply});
        SKIP_UNLESS_LISTENING(peer);
        CLprNetworkPort port(address, COpenCodeTable::CODE_B);
        EXPECT_EQ(port.EnterUpdateMode(), 0) << entry.name;
        EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0) << entry.name;
        for (const CLpdPeer::Job& job : peer.Stop())
            EXPECT_EQ(job.stream, RECEIVE_JOB) << entry.name;
    }
}

// After the terminating zero byte a closed connection leaves that zero in
// the buffer and counts as acknowledged; the next data file then finds its
// own subcommand there and fails.
TEST(LprNetworkPortTest, PrinterThatClosesAfterAFileEnds)
{
    struct Case
    {
        int closeAfterFile;
        int result;
        std::size_t files;
    };
    const Case cases[] = {{2, 1, 3}, {1, 0, 2}, {0, 0, 1}};
    const std::uint32_t address = LoopbackAddress(20, 3, 3);
    for (const Case& entry : cases)
    {
        CLpdPeer peer(address, {0, entry.closeAfterFile});
        SKIP_UNLESS_LISTENING(peer);
        CLprNetworkPort port(address, COpenCodeTable::CODE_A);
        EXPECT_EQ(port.EnterUpdateMode() != 0, entry.result != 0) << "closed after file " << entry.closeAfterFile;
        const std::vector<CLpdPeer::Job> jobs = peer.Stop();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].files.size(), entry.files) << "closed after file " << entry.closeAfterFile;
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
        EXPECT_NE(port.SendData(data.data(), entry.size, entry.chunk), 0) << entry.size << "/" << entry.chunk;

        const std::vector<CLpdPeer::Job> jobs = peer.Stop();
        ASSERT_EQ(jobs.size(), 1u);
        std::string expected = RECEIVE_JOB;
        std::size_t offset = 0;
        for (const std::size_t size : entry.files)
        {
            expected += DataFile(std::string(data.begin() + offset, data.begin() + offset + size));
            offset += size;
        }
        EXPECT_EQ(jobs[0].files.size(), entry.files.size()) << entry.size << "/" << entry.chunk;
        EXPECT_TRUE(jobs[0].stream == expected) << entry.size << "/" << entry.chunk;
    }
}

TEST(LprNetworkPortTest, UnreachablePrinterFailsEveryTransfer)
{
    CLprNetworkPort port(LoopbackAddress(20, 3, 5), COpenCodeTable::CODE_A);
    const std::uint8_t byte = 0;
    EXPECT_EQ(port.EnterUpdateMode(), 0);
    EXPECT_EQ(port.SendData(&byte, 1, 0), 0);
    EXPECT_EQ(port.SendData(&byte, 0, 0), 0);
}

TEST_F(LprDeadlineTest, PrinterThatNeverAcknowledgesFailsTheJob)
{
    const std::uint32_t address = LoopbackAddress(20, 3, 6);
    CLpdPeer peer(address, {CLpdPeer::SILENT});
    SKIP_UNLESS_LISTENING(peer);
    CLprNetworkPort port(address, COpenCodeTable::CODE_B);
    const std::uint8_t byte = 0;
    EXPECT_EQ(port.EnterUpdateMode(), 0);
    EXPECT_EQ(port.SendData(&byte, 1, 0), 0);
    for (const CLpdPeer::Job& job : peer.Stop())
        EXPECT_EQ(job.stream, RECEIVE_JOB);
}
}
