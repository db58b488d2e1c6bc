/*
 * Checks how the KX900 USB port writes to a printer on a fake bus. Bulk data must go out in pieces
 * within one open and claim. A short or failed piece must fail the send, with progress reported
 * only for whole pieces. Sends must be refused when there is no printer or no bulk-out endpoint.
 * Update mode must run as a check cycle followed by three separate open, write and close cycles.
 * Each case compares the bus log and the bytes the printer received.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ports/BootCommand.h"
#include "ports/OpenCodeTable.h"
#include "tests/ports/usb/UsbTestSupport.h"

namespace
{
using Log = std::vector<std::string>;

// i * 7 alone repeats every 256 bytes. Adding i / 251 breaks that: i = 0 gives 0 and i = 256 gives
// 1. So a piece written at the wrong offset changes what the printer received.
std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return data;
}

class UsbWrite : public ::testing::Test
{
protected:
    void SetUp() override { m_bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2102, 1), m_printer); }

    // Declared before m_port, so it is built first and can be handed to the port.
    std::shared_ptr<CFakeUsbBus> m_bus = std::make_shared<CFakeUsbBus>();
    std::shared_ptr<CScriptedUsbPrinter> m_printer = ScriptedPrinter();
    CKX900USBPort m_port{m_bus};
};

TEST_F(UsbWrite, SendsPiecesOfChunkBytesWithinOneOpen)
{
    struct Case
    {
        std::uint32_t m_size;
        std::uint32_t m_chunk;
        Log m_writes;
    };
    // Chunk 0 gives 102400-byte pieces, as the cases show, each written to endpoint 01. An empty
    // send still opens, claims, closes and succeeds.
    const Case cases[] = {
        {2 * 102400 + 1000, 0, {"write 01 102400", "write 01 102400", "write 01 1000"}},
        {2 * 102400, 0, {"write 01 102400", "write 01 102400"}},
        {10, 4, {"write 01 4", "write 01 4", "write 01 2"}},
        {21, 0, {"write 01 21"}},
        {0, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_size);
        const std::vector<std::uint8_t> data = Pattern(c.m_size);
        // The fixture's printer lasts across cases, so what it received is cleared each time.
        m_printer->m_received.clear();
        EXPECT_NE(m_port.SendData(data.data(), c.m_size, c.m_chunk), 0);

        Log expected = {"open 1-1", "claim 0.0"};
        expected.insert(expected.end(), c.m_writes.begin(), c.m_writes.end());
        expected.push_back("close");
        EXPECT_EQ(m_bus->TakeLog(), expected);
        EXPECT_EQ(m_printer->m_received, data);
        EXPECT_EQ(m_bus->OpenCount(), 0);
    }
}

TEST_F(UsbWrite, ShortOrFailedPieceFailsAndStops)
{
    struct Case
    {
        const char* m_name;
        // One entry per write, in order: nullopt leaves the write to the printer as usual, while a
        // number is what the printer reports it took.
        std::vector<std::optional<long>> m_results;
        Log m_writes;
        // Only whole pieces count as passed on.
        std::vector<std::uint32_t> m_progress;
    };
    // Taking 102399 of a 102400-byte piece, or 0 bytes, stops the send at that write. Only the
    // pieces before it are reported, and the device is still closed.
    const Case cases[] = {
        {"first piece fails", {-1}, {"write 01 102400"}, {}},
        {"second piece taken short", {std::nullopt, 102399}, {"write 01 102400", "write 01 102400"}, {102400}},
        {"last piece taken short",
         {std::nullopt, std::nullopt, 999},
         {"write 01 102400", "write 01 102400", "write 01 1000"},
         {102400, 204800}},
        {"nothing taken", {std::nullopt, 0}, {"write 01 102400", "write 01 102400"}, {102400}},
    };
    const std::vector<std::uint8_t> data = Pattern(2 * 102400 + 1000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        auto bus = std::make_shared<CFakeUsbBus>();
        auto printer = ScriptedPrinter();
        printer->m_writeResults = c.m_results;
        bus->Attach(CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1), printer);
        CKX900USBPort port(bus);
        std::vector<std::uint32_t> progress;
        port.SetProgressObserver([&](std::uint32_t sent, std::uint32_t) { progress.push_back(sent); });

        EXPECT_EQ(port.SendData(data.data(), static_cast<std::uint32_t>(data.size()), 0), 0);
        EXPECT_EQ(progress, c.m_progress);
        Log expected = {"open 1-1", "claim 0.0"};
        expected.insert(expected.end(), c.m_writes.begin(), c.m_writes.end());
        expected.push_back("close");
        EXPECT_EQ(bus->TakeLog(), expected);
        EXPECT_EQ(bus->OpenCount(), 0);
    }
}

TEST_F(UsbWrite, FailsWithoutPrinterOrBulkOutEndpoint)
{
    const std::vector<std::uint8_t> data = Pattern(100);

    auto empty = std::make_shared<CFakeUsbBus>();
    CKX900USBPort nowhere(empty);
    // With no printer on the bus, nothing is opened at all, whatever the size, and update mode
    // fails as well.
    EXPECT_EQ(nowhere.SendData(data.data(), 100, 0), 0);
    EXPECT_EQ(nowhere.SendData(data.data(), 0, 0), 0);
    EXPECT_EQ(nowhere.EnterUpdateMode(), 0);
    EXPECT_TRUE(empty->TakeLog().empty());

    auto bus = std::make_shared<CFakeUsbBus>();
    CUsbDeviceInfo inOnly = CFakeUsbBus::PrinterInfo(SKYLARK_VENDOR, 0x2101, 1);
    // The one interface offers no bulk-out endpoint, so the port claims it, writes nothing and
    // closes.
    inOnly.m_interfaces = {{0, 0, 7, 0}};
    bus->Attach(inOnly, ScriptedPrinter());
    CKX900USBPort port(bus);
    EXPECT_EQ(port.SendData(data.data(), 100, 0), 0);
    EXPECT_EQ(bus->TakeLog(), (Log{"open 1-1", "claim 0.0", "close"}));
}

TEST_F(UsbWrite, UpdateModeIsACheckThenThreeOpenWriteCloseCycles)
{
    // The first cycle only opens, claims and closes; each of the 510-, 12- and 21-byte writes then
    // gets its own open.
    EXPECT_NE(m_port.EnterUpdateMode(), 0);
    // clang-format off
    EXPECT_EQ(m_bus->TakeLog(), (Log{"open 1-1", "claim 0.0", "close",
                                     "open 1-1", "claim 0.0", "write 01 510", "close",
                                     "open 1-1", "claim 0.0", "write 01 12", "close",
                                     "open 1-1", "claim 0.0", "write 01 21", "close"}));
    // clang-format on

    std::string expected = COpenCodeTable::Get(COpenCodeTable::CODE_A);
    expected += CBootCommand::MONITOR_COMMAND;
    expected.append(CBootCommand::PACKET.begin(), CBootCommand::PACKET.end());
    EXPECT_EQ(std::string(m_printer->m_received.begin(), m_printer->m_received.end()), expected);
    EXPECT_EQ(m_port.GetOpenCode(), COpenCodeTable::Get(COpenCodeTable::CODE_A));
}

TEST_F(UsbWrite, UpdateModeStopsAtTheFirstRefusedUnit)
{
    // The 12-byte unit is taken as 11, so the third cycle never opens.
    m_printer->m_writeResults = {std::nullopt, 11};
    EXPECT_EQ(m_port.EnterUpdateMode(), 0);
    // clang-format off
    EXPECT_EQ(m_bus->TakeLog(), (Log{"open 1-1", "claim 0.0", "close",
                                     "open 1-1", "claim 0.0", "write 01 510", "close",
                                     "open 1-1", "claim 0.0", "write 01 12", "close"}));
    // clang-format on
    EXPECT_EQ(m_bus->OpenCount(), 0);
}
} // namespace
