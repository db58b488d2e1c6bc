/*
 * Holds the sysfs text of the emulated bus and the usbfs answers shared by every emulated printer.
 * A printer's handler passes each request to CompleteSharedRequest first; on false it handles the
 * request itself. It reaches a submitted URB and its buffer through ResolveSubmittedUrb and queues
 * the URB with CompleteSubmittedUrb. One completed vector links submission to reaping:
 * CompleteSubmittedUrb appends a referenced URB, and CompleteReapUrb hands back and releases the
 * oldest. StringDescriptor answers the standard string descriptor requests for any control
 * handler.
 */
#include "tests/platform/usb/UmockdevUsbfs.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

namespace
{
constexpr std::uint8_t STRING_DESCRIPTOR_TYPE = 3;
constexpr std::uint8_t SERIAL_NUMBER_INDEX = 3;
// The only language ID offered; the serial number is returned for this language alone.
constexpr std::uint16_t US_ENGLISH = 0x0409;
// Reported to libusb through USBDEVFS_GET_CAPABILITIES.
constexpr std::uint32_t CAPABILITIES = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
} // namespace

/*
 * Sysfs as the kernel shows it: descriptors in bus byte order, the
 * attributes libusb reads, and a device node per device.
 */
const char* const UmockdevUsbfs::BUS_HEAD =
    "P: /devices/pci0000:00/0000:00:14.0/usb1\n"
    "N: bus/usb/001/001\n"
    "E: DEVNAME=/dev/bus/usb/001/001\n"
    "E: DEVTYPE=usb_device\n"
    "E: SUBSYSTEM=usb\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=001\n"
    "A: busnum=1\\n\n"
    "A: devnum=1\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: speed=480\\n\n"
    "H: descriptors=12010002090001406B1D020000010302000109021900010100E0000904000001090000000705810304000C\n"
    "\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-1\n"
    "N: bus/usb/001/002\n"
    "E: DEVNAME=/dev/bus/usb/001/002\n"
    "E: DEVTYPE=usb_device\n"
    "E: SUBSYSTEM=usb\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=002\n"
    "A: busnum=1\\n\n"
    "A: devnum=2\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: speed=480\\n\n"
    "H: descriptors=1201000200000040B8040500000100000301"
    "09022000010100C0000904000002070102000705010200020007058202000200\n"
    "\n"
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2\n"
    "N: bus/usb/001/003\n"
    "E: DEVNAME=/dev/bus/usb/001/003\n"
    "E: DEVTYPE=usb_device\n"
    "E: SUBSYSTEM=usb\n"
    "E: BUSNUM=001\n"
    "E: DEVNUM=003\n"
    "A: busnum=1\\n\n"
    "A: devnum=3\\n\n"
    "A: bConfigurationValue=1\\n\n"
    "A: speed=480\\n\n"
    "A: testbed_marker=1\\n\n"
    "H: descriptors=1201000200000040CAF00121000101020301";

// BUS_HEAD ends inside the SKYLARK printer's descriptors line with no newline, so one of these
// strings is appended to finish that line and supply its newline.
const char* const UmockdevUsbfs::ONE_SETTING = "09022000010100C0000904000002070102000705010200020007058202000200\n";
const char* const UmockdevUsbfs::TWO_SETTINGS = "09023000010100C000"
                                     "09040000010701010007050102000200"
                                     "0904010002070102000705010200020007058202000200\n";

namespace
{
void CompleteGetCapabilities(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    GError* error = nullptr;
    // The argument points to a 32-bit word in the caller's memory; resolving it lets the
    // capabilities be written there before completion.
    UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(std::uint32_t), &error);
    std::memcpy(caps->data, &CAPABILITIES, sizeof CAPABILITIES);
    umockdev_ioctl_client_complete(client, 0, 0);
}

void CompleteReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument,
                     std::vector<UMockdevIoctlData*>& completed)
{
    // Both reap variants answer EAGAIN when nothing waits, so the blocking variant never blocks
    // here.
    if (completed.empty())
        return umockdev_ioctl_client_complete(client, -1, EAGAIN);
    // Oldest first: URBs are reaped in the order they were submitted.
    UMockdevIoctlData* urbData = completed.front();
    completed.erase(completed.begin());
    GError* error = nullptr;
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(void*), &error);
    // The caller's pointer is set to the URB's address on the caller's side, which is how libusb
    // learns which of its URBs finished.
    umockdev_ioctl_data_set_ptr(pointer, 0, urbData);
    // Drops the reference taken by CompleteSubmittedUrb.
    g_object_unref(urbData);
    umockdev_ioctl_client_complete(client, 0, 0);
}
} // namespace

bool UmockdevUsbfs::CompleteSharedRequest(UMockdevIoctlClient* client, std::vector<UMockdevIoctlData*>& completed)
{
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    // True means the request is already completed and the caller must not complete it again.
    switch (umockdev_ioctl_client_get_request(client))
    {
    case USBDEVFS_GET_CAPABILITIES:
        CompleteGetCapabilities(client, argument);
        return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        CompleteReapUrb(client, argument, completed);
        return true;
    default:
        return false;
    }
}

UmockdevUsbfs::SubmittedUrb UmockdevUsbfs::ResolveSubmittedUrb(UMockdevIoctlData* argument)
{
    GError* error = nullptr;
    // The URB struct is resolved in the caller's memory, then its buffer field is followed for
    // buffer_length bytes, so a handler can read the setup and data and write replies in place.
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), &error);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    UMockdevIoctlData* buffer =
        umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length, &error);
    // data is returned as well so that the URB can be referenced and queued at completion.
    return {urbData, urb, buffer->data};
}

void UmockdevUsbfs::CompleteSubmittedUrb(UMockdevIoctlClient* client, const SubmittedUrb& submitted,
                                         std::vector<UMockdevIoctlData*>& completed)
{
    // The reference keeps the URB data alive after this ioctl returns, until a reap takes it. The
    // submit itself always succeeds; the transfer's outcome travels in the URB's status.
    completed.push_back(static_cast<UMockdevIoctlData*>(g_object_ref(submitted.data)));
    umockdev_ioctl_client_complete(client, 0, 0);
}

std::optional<std::vector<std::uint8_t>> UmockdevUsbfs::StringDescriptor(const std::uint8_t* setup)
{
    // Setup fields are little-endian: wValue holds the descriptor type in its high byte and the
    // index in its low byte, and wIndex holds the language.
    const unsigned value = setup[2] | (setup[3] << 8);
    const unsigned index = setup[4] | (setup[5] << 8);
    // 0x80 and 6 make a standard device-to-host GET_DESCRIPTOR; any other request is left to the
    // caller.
    if (setup[0] != 0x80 || setup[1] != 6 || (value >> 8) != STRING_DESCRIPTOR_TYPE)
        return std::nullopt;
    // The language list, then the serial number in UTF-16LE.
    if ((value & 0xFF) == 0)
        return std::vector<std::uint8_t>{4, STRING_DESCRIPTOR_TYPE, US_ENGLISH & 0xFF, US_ENGLISH >> 8};
    // Index 0 gets the language list whatever wIndex says; any index other than the serial
    // number's, or any other language, gets nothing.
    if ((value & 0xFF) != SERIAL_NUMBER_INDEX || index != US_ENGLISH)
        return std::nullopt;
    // The first byte counts the whole descriptor: for the seven-character serial number it is 2 +
    // 2 * 7 = 16.
    std::vector<std::uint8_t> reply = {static_cast<std::uint8_t>(2 + 2 * std::strlen(SERIAL_NUMBER)),
                                       STRING_DESCRIPTOR_TYPE};
    // Each ASCII character followed by a zero byte is its UTF-16LE code unit.
    for (const char* c = SERIAL_NUMBER; *c; ++c)
        reply.insert(reply.end(), {static_cast<std::uint8_t>(*c), 0});
    return reply;
}
