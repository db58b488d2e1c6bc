#include "tests/e2e/usb/UmockdevUsbCarrier.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

namespace
{
constexpr const char* PRINTER_NODE = "/dev/bus/usb/001/002";

/*
 * Sysfs as the kernel shows it: the root hub and the printer (F0CA:2101,
 * printer class, bulk OUT 0x01 and IN 0x82), descriptors in bus byte order.
 */
constexpr const char* BUS_DESCRIPTION =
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
    "H: descriptors=1201000200000040CAF00121000101020301"
    "09022000010100C0000904000002070102000705010200020007058202000200\n";

constexpr std::uint8_t STRING_DESCRIPTOR_TYPE = 3;
constexpr std::uint8_t SERIAL_NUMBER_INDEX = 3;
constexpr std::uint16_t US_ENGLISH = 0x0409;
constexpr const char* SERIAL_NUMBER = "SK00042";
constexpr std::uint8_t PRINTER_OUT_ENDPOINT = 0x01;
// Class request GET_DEVICE_ID of the USB printer class.
constexpr std::uint8_t DEVICE_ID_REQUEST_TYPE = 0xA1;
constexpr std::uint8_t DEVICE_ID_REQUEST = 0;
} // namespace

CUmockdevUsbCarrier::CUmockdevUsbCarrier(CFakeUsbPeer& peer) : m_peer(peer)
{
    m_testbed = umockdev_testbed_new();
    GError* error = nullptr;
    m_handler = umockdev_ioctl_base_new();
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(HandleIoctl), this);
    if (!umockdev_testbed_add_from_string(m_testbed, BUS_DESCRIPTION, &error) ||
        !umockdev_testbed_attach_ioctl(m_testbed, PRINTER_NODE, m_handler, &error))
    {
        m_error = std::string("umockdev: ") + error->message;
        g_error_free(error);
        return;
    }
    m_root = umockdev_testbed_get_root_dir(m_testbed);
}

CUmockdevUsbCarrier::~CUmockdevUsbCarrier()
{
    for (UMockdevIoctlData* urb : m_completed)
        g_object_unref(urb);
    if (m_testbed)
        g_object_unref(m_testbed);
    if (m_handler)
        g_object_unref(m_handler);
}

int CUmockdevUsbCarrier::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<CUmockdevUsbCarrier*>(self)->Handle(client);
    return TRUE;
}

void CUmockdevUsbCarrier::Handle(UMockdevIoctlClient* client)
{
    std::lock_guard lock(m_mutex);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    GError* error = nullptr;

    switch (umockdev_ioctl_client_get_request(client))
    {
    case USBDEVFS_GET_CAPABILITIES:
    {
        // One URB carries a whole bulk transfer: one write is one unit to the printer.
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(argument, 0, sizeof(std::uint32_t), &error);
        const std::uint32_t value = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        std::memcpy(caps->data, &value, sizeof value);
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_GETDRIVER:
        return umockdev_ioctl_client_complete(client, -1, ENODATA);
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_CLAIMINTERFACE:
        if (m_claimed)
            return umockdev_ioctl_client_complete(client, -1, EBUSY);
        if (!m_peer.Open())
            return umockdev_ioctl_client_complete(client, -1, EACCES);
        m_claimed = true;
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_RELEASEINTERFACE:
        if (m_claimed)
            m_peer.Close();
        m_claimed = false;
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_SETINTERFACE:
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_SUBMITURB:
        return SubmitUrb(client, argument);
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        return ReapUrb(client, argument);
    default:
        return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
}

void CUmockdevUsbCarrier::SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    GError* error = nullptr;
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), &error);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    UMockdevIoctlData* buffer =
        umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer), urb->buffer_length, &error);

    urb->status = -EPIPE;
    urb->actual_length = 0;
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8)
    {
        const long given = Control(buffer->data, buffer->data + 8, urb->buffer_length - 8);
        if (given >= 0)
        {
            urb->status = 0;
            urb->actual_length = static_cast<int>(given);
        }
    }
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_claimed)
    {
        const long taken = m_peer.Write(buffer->data, static_cast<std::uint32_t>(urb->buffer_length));
        if (taken >= 0)
        {
            urb->status = 0;
            urb->actual_length = static_cast<int>(taken);
        }
    }
    m_completed.push_back(static_cast<UMockdevIoctlData*>(g_object_ref(urbData)));
    umockdev_ioctl_client_complete(client, 0, 0);
}

void CUmockdevUsbCarrier::ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    if (m_completed.empty())
        return umockdev_ioctl_client_complete(client, -1, EAGAIN);
    UMockdevIoctlData* urbData = m_completed.front();
    m_completed.erase(m_completed.begin());
    GError* error = nullptr;
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(void*), &error);
    umockdev_ioctl_data_set_ptr(pointer, 0, urbData);
    g_object_unref(urbData);
    umockdev_ioctl_client_complete(client, 0, 0);
}

long CUmockdevUsbCarrier::Control(const std::uint8_t* setup, std::uint8_t* data, int room)
{
    const std::uint8_t requestType = setup[0];
    const std::uint8_t request = setup[1];
    const unsigned value = setup[2] | (setup[3] << 8);
    const unsigned index = setup[4] | (setup[5] << 8);
    const unsigned length = std::min<unsigned>(setup[6] | (setup[7] << 8), static_cast<unsigned>(room));

    if (requestType == DEVICE_ID_REQUEST_TYPE && request == DEVICE_ID_REQUEST && m_claimed)
        return m_peer.DeviceId(data, static_cast<std::uint16_t>(length));

    // String descriptors: the language list, then the serial number in UTF-16LE.
    std::vector<std::uint8_t> reply;
    if (requestType != 0x80 || request != 6 || (value >> 8) != STRING_DESCRIPTOR_TYPE)
        return -1;
    if ((value & 0xFF) == 0)
        reply = {4, STRING_DESCRIPTOR_TYPE, US_ENGLISH & 0xFF, US_ENGLISH >> 8};
    else if ((value & 0xFF) == SERIAL_NUMBER_INDEX && index == US_ENGLISH)
    {
        reply = {static_cast<std::uint8_t>(2 + 2 * std::strlen(SERIAL_NUMBER)), STRING_DESCRIPTOR_TYPE};
        for (const char* c = SERIAL_NUMBER; *c; ++c)
            reply.insert(reply.end(), {static_cast<std::uint8_t>(*c), 0});
    }
    else
        return -1;
    const std::size_t given = std::min<std::size_t>(reply.size(), length);
    std::memcpy(data, reply.data(), given);
    return static_cast<long>(given);
}
