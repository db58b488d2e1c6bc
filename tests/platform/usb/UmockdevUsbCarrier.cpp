/*
 * Serves usbfs requests for the SKYLARK node of a umockdev bus by handing them to a peer. Handle
 * takes each request under the mutex and lets the shared helpers answer the capability and reap
 * requests. It keeps the claim state itself. SubmitUrb sends control URBs to Control and bulk OUT
 * URBs to the peer's Write, then queues each URB for reaping. The destructor releases any URBs
 * still waiting in m_completed.
 */
#include "tests/platform/usb/UmockdevUsbCarrier.h"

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
    m_bus.Attach(SKYLARK_NODE, [this](UMockdevIoctlClient* client) { Handle(client); });
}

CUmockdevUsbCarrier::~CUmockdevUsbCarrier()
{
    // Each queued URB holds a reference taken at submission; those never reaped are released here.
    for (UMockdevIoctlData* urb : m_completed)
        g_object_unref(urb);
}

void CUmockdevUsbCarrier::Handle(UMockdevIoctlClient* client)
{
    // m_completed and m_claimed are shared by all requests, so each request is handled under the
    // lock.
    std::lock_guard lock(m_mutex);
    if (CompleteSharedRequest(client, m_completed))
        return;
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    switch (umockdev_ioctl_client_get_request(client))
    {
    case USBDEVFS_GETDRIVER:
        // No kernel driver is bound, so the driver query fails with ENODATA.
        return umockdev_ioctl_client_complete(client, -1, ENODATA);
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_CLAIMINTERFACE:
        // A second claim without a release fails with EBUSY, so the peer is opened only once per
        // claim.
        if (m_claimed)
            return umockdev_ioctl_client_complete(client, -1, EBUSY);
        // A peer that refuses to open makes the claim fail with EACCES and leaves the interface
        // unclaimed.
        if (!m_peer.Open())
            return umockdev_ioctl_client_complete(client, -1, EACCES);
        m_claimed = true;
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_RELEASEINTERFACE:
        // Only a claimed interface closes the peer, so a release without a claim never calls
        // Close.
        if (m_claimed)
            m_peer.Close();
        m_claimed = false;
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_SETINTERFACE:
        // Alternate settings are accepted and change nothing.
        return umockdev_ioctl_client_complete(client, 0, 0);
    case USBDEVFS_SUBMITURB:
        return SubmitUrb(client, argument);
    default:
        return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
}

void CUmockdevUsbCarrier::SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    const SubmittedUrb submitted = ResolveSubmittedUrb(argument);
    usbdevfs_urb* urb = submitted.urb;
    long done = -1;
    // A control URB starts with the 8-byte setup packet and its data stage follows, so room is the
    // buffer length less 8. Bulk transfers count only on the OUT endpoint of a claimed interface;
    // any other URB stays at -1.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8)
        done = Control(submitted.buffer, submitted.buffer + 8, urb->buffer_length - 8);
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_claimed)
        done = m_peer.Write(submitted.buffer, static_cast<std::uint32_t>(urb->buffer_length));
    // A negative result is reported as a stall (-EPIPE) with nothing transferred.
    urb->status = done < 0 ? -EPIPE : 0;
    urb->actual_length = done < 0 ? 0 : static_cast<int>(done);
    CompleteSubmittedUrb(client, submitted, m_completed);
}

long CUmockdevUsbCarrier::Control(const std::uint8_t* setup, std::uint8_t* data, int room)
{
    // wLength is little-endian in setup bytes 6 and 7 and is clamped to the buffer: wLength 1026
    // with 1026 bytes of room gives 1026.
    const unsigned length = std::min<unsigned>(setup[6] | (setup[7] << 8), static_cast<unsigned>(room));
    // GET_DEVICE_ID reaches the peer only while claimed; otherwise it falls through to
    // StringDescriptor, which rejects it, and the URB stalls.
    if (setup[0] == DEVICE_ID_REQUEST_TYPE && setup[1] == DEVICE_ID_REQUEST && m_claimed)
        return m_peer.DeviceId(data, static_cast<std::uint16_t>(length));

    const auto reply = StringDescriptor(setup);
    if (!reply)
        return -1;
    // The descriptor is cut to the requested length: the 4-byte language list asked for with
    // wLength 2 returns its first 2 bytes.
    const std::size_t given = std::min<std::size_t>(reply->size(), length);
    std::memcpy(data, reply->data(), given);
    return static_cast<long>(given);
}
