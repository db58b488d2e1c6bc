/*
 * Builds a umockdev testbed from the shared bus description and attaches an ioctl handler to the
 * printer's node, so it can answer the usbfs requests that libusb makes inside a preloaded
 * program. Handle dispatches each request under m_mutex. Claiming the interface opens the peer and
 * releasing it closes the peer. Control URBs carrying the printer-class GET_DEVICE_ID go to the
 * peer, and other control requests are answered from string descriptors. Bulk OUT URBs become peer
 * writes. Submitted URBs are completed into m_completed for reaping, and any left there are
 * unreferenced by the destructor.
 */
#include "tests/e2e/usb/UmockdevUsbCarrier.h"

#include "tests/platform/usb/UmockdevUsbfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

namespace
{
using namespace UmockdevUsbfs;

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
    // On failure m_root stays empty, which is how callers learn through Root() and Error() that
    // the bus was not made.
    if (!umockdev_testbed_add_from_string(m_testbed, (std::string(BUS_HEAD) + ONE_SETTING).c_str(), &error) ||
        !umockdev_testbed_attach_ioctl(m_testbed, SKYLARK_NODE, m_handler, &error))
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
    // Returning TRUE tells umockdev the request was handled here, even when it completed with an
    // error.
    return TRUE;
}

void CUmockdevUsbCarrier::Handle(UMockdevIoctlClient* client)
{
    // Requests share m_claimed and m_completed, so each one is handled whole under the lock.
    std::lock_guard lock(m_mutex);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    switch (umockdev_ioctl_client_get_request(client))
    {
    case USBDEVFS_GET_CAPABILITIES:
        // One URB carries a whole bulk transfer: one write is one unit to the printer.
        return CompleteGetCapabilities(client, argument);
    case USBDEVFS_GETDRIVER:
        // ENODATA is the usbfs answer for "no kernel driver bound", so libusb finds nothing to
        // detach.
        return umockdev_ioctl_client_complete(client, -1, ENODATA);
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_CLAIMINTERFACE:
        // A second claim fails with EBUSY without touching the peer; a peer that will not open
        // turns the claim into EACCES.
        if (m_claimed)
            return umockdev_ioctl_client_complete(client, -1, EBUSY);
        if (!m_peer.Open())
            return umockdev_ioctl_client_complete(client, -1, EACCES);
        m_claimed = true;
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_RELEASEINTERFACE:
        // Only a real claim closes the peer, so a release without a claim never closes it.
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
    const SubmittedUrb submitted = ResolveSubmittedUrb(argument);
    usbdevfs_urb* urb = submitted.urb;
    long done = -1;
    // A control URB's buffer starts with the eight-byte setup packet, and the reply goes after it
    // in buffer_length - 8 bytes. Bulk transfers before a claim or to another endpoint, and any
    // other URB type, stay at -1.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8)
        done = Control(submitted.buffer, submitted.buffer + 8, urb->buffer_length - 8);
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_claimed)
        done = m_peer.Write(submitted.buffer, static_cast<std::uint32_t>(urb->buffer_length));
    // Any failure completes as a stall (EPIPE) with no data; otherwise actual_length is the count
    // returned, e.g. a 12-byte write reports 12.
    urb->status = done < 0 ? -EPIPE : 0;
    urb->actual_length = done < 0 ? 0 : static_cast<int>(done);
    CompleteSubmittedUrb(client, submitted, m_completed);
}

void CUmockdevUsbCarrier::ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    CompleteReapUrb(client, argument, m_completed);
}

long CUmockdevUsbCarrier::Control(const std::uint8_t* setup, std::uint8_t* data, int room)
{
    // wLength is little-endian in setup bytes 6 and 7 and is clipped to the room after the setup;
    // e.g. wLength 0x0400 with room 256 gives 256.
    const unsigned length = std::min<unsigned>(setup[6] | (setup[7] << 8), static_cast<unsigned>(room));
    // The device ID is served only while the interface is claimed. Any other request falls to the
    // string descriptor table, and one it does not know fails the URB.
    if (setup[0] == DEVICE_ID_REQUEST_TYPE && setup[1] == DEVICE_ID_REQUEST && m_claimed)
        return m_peer.DeviceId(data, static_cast<std::uint16_t>(length));

    const auto reply = StringDescriptor(setup);
    if (!reply)
        return -1;
    // A descriptor longer than the requested length is cut to it, as a host asking for only the
    // first bytes expects.
    const std::size_t given = std::min<std::size_t>(reply->size(), length);
    std::memcpy(data, reply->data(), given);
    return static_cast<long>(given);
}
