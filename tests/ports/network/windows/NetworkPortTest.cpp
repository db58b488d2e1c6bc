// The LPD and raw-TCP ports over Winsock, under Wine, against printers
// played by Winsock peers on 127.76.3.0/24: what a printer reads, and
// whether the connection ends in a normal close or in a reset.
#include "platform/net/TcpDeadlines.h"
#include "ports/BootCommand.h"
#include "ports/LprNetworkPort.h"
#include "ports/MegaNetworkPort.h"
#include "ports/OpenCodeTable.h"
#include "tests/platform/net/windows/WinsockListener.h"
#include "tests/platform/net/windows/WinsockLoopback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr std::chrono::seconds PEER_WAIT{10};

#define SKIP_UNLESS_LISTENING(listener)                                                                                \
    if (!(listener).Error().empty())                                                                                   \
    GTEST_SKIP() << (listener).Error() << " (the printer ports need root)"

std::uint32_t Address(std::uint8_t fourth)
{
    return CWinsockLoopback::Address(76, 3, fourth);
}

std::string Image(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 13 + i / 509);
    return bytes;
}

const std::uint8_t* Data(const std::string& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

// One LPD job as the printer saw it.
struct LpdJob
{
    std::string command;
    std::vector<std::string> files;
    std::string after; // what came after the last file it acknowledged or refused
    CWinsockConnection::End end;
};

std::string ReadLine(CWinsockConnection& connection)
{
    std::string line;
    while (line.empty() || line.back() != '\n')
    {
        const std::string byte = connection.Read(1, PEER_WAIT);
        if (byte.empty())
            break;
        line += byte;
    }
    return line;
}

/*
 * A printer's line printer daemon: acknowledges the receive-job command and
 * each data file's subcommand and bytes with a zero byte, but answers the
 * data file refuseFile (counted from 0) with a one.
 */
LpdJob ServeLpdJob(CWinsockConnection connection, int refuseFile)
{
    LpdJob job;
    job.command = ReadLine(connection);
    connection.Send(std::string(1, '\0'));
    for (;;)
    {
        const std::string line = ReadLine(connection);
        if (line.size() < 2 || line[0] != '\x03')
        {
            job.after = line;
            break;
        }
        connection.Send(std::string(1, '\0'));
        const std::size_t count = std::strtoul(line.c_str() + 1, nullptr, 10);
        const std::string file = connection.Read(count + 1, PEER_WAIT);
        job.files.push_back(file.substr(0, count));
        const bool refuse = static_cast<int>(job.files.size()) - 1 == refuseFile;
        connection.Send(std::string(1, refuse ? '\1' : '\0'));
        if (refuse)
            break;
    }
    job.end = connection.ReadUntilEnd(PEER_WAIT);
    job.after += job.end.bytes;
    return job;
}
} // namespace

TEST(WindowsNetworkPort, LpdImageArrivesAsAcknowledgedFilesAndEndsNormally)
{
    const std::uint32_t address = Address(1);
    CWinsockListener listener(address, CLprNetworkPort::DEFAULT_TCP_PORT);
    SKIP_UNLESS_LISTENING(listener);
    LpdJob job;
    std::thread printer([&] { job = ServeLpdJob(listener.Accept(PEER_WAIT), -1); });

    const std::string image = Image(20000);
    {
        CLprNetworkPort port(address, COpenCodeTable::CODE_B);
        EXPECT_EQ(port.SendData(Data(image), static_cast<std::uint32_t>(image.size()), 8192), 1);
    }
    printer.join();

    EXPECT_EQ(job.command, "\x02%lp1 x\n");
    ASSERT_EQ(job.files.size(), 3u);
    EXPECT_EQ(job.files[0] + job.files[1] + job.files[2], image);
    EXPECT_TRUE(job.end.ended);
    EXPECT_FALSE(job.end.reset) << "a job whose every file was acknowledged ends in a normal close";
}

// A refused file abandons the job: the abort subcommand, then a reset, so the
// printer never takes what it holds of the job for a whole one.
TEST(WindowsNetworkPort, LpdRefusedFileAbandonsTheJobWithAReset)
{
    const std::uint32_t address = Address(2);
    CWinsockListener listener(address, CLprNetworkPort::DEFAULT_TCP_PORT);
    SKIP_UNLESS_LISTENING(listener);
    LpdJob job;
    std::thread printer([&] { job = ServeLpdJob(listener.Accept(PEER_WAIT), 1); });

    {
        CLprNetworkPort port(address, COpenCodeTable::CODE_B);
        const std::string image = Image(20000);
        EXPECT_EQ(port.SendData(Data(image), static_cast<std::uint32_t>(image.size()), 8192), 0);
    }
    printer.join();

    EXPECT_EQ(job.files.size(), 2u);
    EXPECT_EQ(job.after, "\x01\n");
    EXPECT_TRUE(job.end.ended);
    EXPECT_TRUE(job.end.reset);
}

TEST(WindowsNetworkPort, LpdUpdateModeSendsOpenCodeMonitorCommandAndBootPacket)
{
    const std::uint32_t address = Address(3);
    CWinsockListener listener(address, CLprNetworkPort::DEFAULT_TCP_PORT);
    SKIP_UNLESS_LISTENING(listener);
    LpdJob job;
    std::thread printer([&] { job = ServeLpdJob(listener.Accept(PEER_WAIT), -1); });
    {
        CLprNetworkPort port(address, COpenCodeTable::CODE_A);
        EXPECT_EQ(port.EnterUpdateMode(), 1);
    }
    printer.join();

    const std::vector<std::string> expected = {
        COpenCodeTable::Get(COpenCodeTable::CODE_A),
        std::string(CBootCommand::MONITOR_COMMAND),
        std::string(CBootCommand::PACKET.begin(), CBootCommand::PACKET.end()),
    };
    EXPECT_EQ(job.files, expected);
    EXPECT_FALSE(job.end.reset);
}

/*
 * The raw-TCP printer says nothing on its ports; it closes its side once it
 * has read our end of stream, and only that close tells Windows the printer
 * has every byte. A printer that resets, or never closes, fails the step.
 */
TEST(WindowsNetworkPort, RawTcpCountsOnlyThePrintersCloseAfterEverything)
{
    enum class EPrinter
    {
        READS_AND_CLOSES,
        RESETS_MID_IMAGE,
        NEVER_CLOSES,
    };
    struct Case
    {
        const char* name;
        EPrinter printer;
        int sent;
    };
    const Case cases[] = {
        {"reads everything, then closes", EPrinter::READS_AND_CLOSES, 1},
        {"resets mid-image", EPrinter::RESETS_MID_IMAGE, 0},
        {"reads everything, never closes", EPrinter::NEVER_CLOSES, 0},
    };
    CTcpDeadlines deadlines;
    deadlines.send = std::chrono::seconds(2);
    const std::string image = Image(300000);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::uint32_t address = Address(static_cast<std::uint8_t>(10 + i));
        CWinsockListener command(address, CMegaNetworkPort::COMMAND_TCP_PORT);
        CWinsockListener data(address, CMegaNetworkPort::DATA_TCP_PORT);
        SKIP_UNLESS_LISTENING(data);
        CWinsockConnection::End packet;
        CWinsockConnection::End received;
        std::promise<void> installerDone;
        std::thread printer(
            [&]
            {
                CWinsockConnection boot = command.Accept(PEER_WAIT);
                packet = boot.ReadUntilEnd(PEER_WAIT);
                boot.Close();
                CWinsockConnection stream = data.Accept(PEER_WAIT);
                if (c.printer == EPrinter::RESETS_MID_IMAGE)
                {
                    received.bytes = stream.Read(1000, PEER_WAIT);
                    stream.Reset();
                    return;
                }
                received = stream.ReadUntilEnd(PEER_WAIT);
                if (c.printer == EPrinter::NEVER_CLOSES)
                    installerDone.get_future().wait_for(PEER_WAIT);
            });
        {
            CMegaNetworkPort port(address);
            port.SetTcpDeadlines(deadlines);
            EXPECT_EQ(port.EnterUpdateMode(), 1);
            EXPECT_EQ(port.SendData(Data(image), static_cast<std::uint32_t>(image.size()), 8192), c.sent);
        }
        installerDone.set_value();
        printer.join();
        EXPECT_EQ(packet.bytes,
                  std::string(CMegaNetworkPort::BOOT_PACKET.begin(), CMegaNetworkPort::BOOT_PACKET.end()));
        EXPECT_FALSE(packet.reset);
        if (c.printer != EPrinter::RESETS_MID_IMAGE)
        {
            EXPECT_EQ(received.bytes, image);
        }
    }
}
