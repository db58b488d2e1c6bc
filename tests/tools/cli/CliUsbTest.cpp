// corvane-cli status --usb against a SKYLARK printer on a bus made with
// umockdev: the child inherits the preload library and the test bed, so its
// USB requests reach the printer's handler in this process.
#include "tests/platform/usb/UmockdevPrinter.h"
#include "tests/tools/cli/CliProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(CliUsb, StatusOfTheUsbPrinter)
{
    CUmockdevPrinter printer("MFG:Veltris;MDL:SK-1600;VER:2.10;STATUS:8000000A;");
    ASSERT_TRUE(printer.Ready());

    CCliProcess cli;
    EXPECT_EQ(cli.Run({"status", "--json", "--usb"}), 0) << cli.Output();
    const nlohmann::json result = cli.Printer("USB");
    ASSERT_TRUE(result.is_object()) << cli.Output();
    EXPECT_EQ(result["kind"], "USB");
    EXPECT_EQ(result["model"], "SK-1600");
    EXPECT_EQ(result["version"], "2.10");
    EXPECT_EQ(result["ready"], true);
    EXPECT_EQ(result["outcome"], "needs_update");

    // Status questions only: the device ID read, nothing written.
    const std::vector<std::string> log = printer.TakeLog();
    EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& line) { return line.rfind("control a1 00", 0) == 0; }));
    EXPECT_TRUE(printer.Received().empty());
}
} // namespace
