// corvane-cli install --usb into the emulator's USB printer on a umockdev bus
// of its own (usb_printer_emulator): the child reaches it through its real
// libusb and umockdev's preload library, enters update mode, sends the image
// and polls until the printer reports the new version.
#include "tests/platform/usb/UmockdevBus.h"
#include "tests/support/PrinterEmulatorProcess.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/tools/cli/EmbeddedImage.h"
#include "tools/emulator/TranscriptEvents.h"

#include <gtest/gtest.h>

namespace
{
TEST(CliUsbInstall, InstallsTheEmbeddedImageOverUsb)
{
    CPrinterEmulatorProcess printer("127.55.0.1", {"--kind", "USB", "--version", "2.10", "--install-ms", "200"},
                                    CORVANE_USB_EMULATOR_PATH);
    ASSERT_TRUE(printer.Start()) << printer.Error();
    const auto bus = printer.WaitForEvent(TranscriptEvent::USB_BUS);
    ASSERT_TRUE(bus) << printer.TranscriptText();

    CCliProcess cli;
    EXPECT_EQ(cli.Run({"install", "--json", "--usb"}, CUmockdevBus::ChildEnvironment(bus->Get("root").value_or(""))), 0)
        << cli.Output() << printer.TranscriptText();
    EXPECT_EQ(cli.Printer("USB").value("outcome", ""), "installed") << cli.Output();
    const auto images = printer.Events(TranscriptEvent::IMAGE_RECEIVED);
    ASSERT_EQ(images.size(), 1u) << printer.TranscriptText();
    EXPECT_EQ(images[0].Get("sha256").value_or(""), CEmbeddedImage::Load().m_sha256);
    EXPECT_TRUE(printer.WaitForEvent(TranscriptEvent::INSTALL_FINISHED)) << printer.TranscriptText();
}
} // namespace
