/*
 * Emulates a USB printer behind umockdev by answering the usbfs ioctls of its device node. It
 * covers driver detach and reattach, interface claim and release, setting selection, halt clearing
 * and submitted URBs. Handle runs under m_mutex and records each step in m_log. Tests read the log
 * back, and clear it, with TakeLog, alongside the received bulk data and the current driver. Flags
 * set by the Stall and Halt methods make later requests fail with EPIPE. Requests to the second
 * printer node are only counted and refused.
 */
#include "tests/platform/usb/UmockdevPrinter.h"

#include "tests/platform/usb/UmockdevUsbfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

namespace
{
using namespace UmockdevUsbfs;

// Formats up to five unsigned values. snprintf cuts off output longer than 63 characters.
std::string Hex(const char* format, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0, unsigned e = 0)
{
    char line[64];
    std::snprintf(line, sizeof line, format, a, b, c, d, e);
    return line;
}
} // namespace

CUmockdevPrinter::CUmockdevPrinter(std::string deviceId, bool twoSettings)
    : m_deviceId(std::move(deviceId)), m_twoSettings(twoSettings), m_setting(twoSettings ? 1 : 0), m_bus(twoSettings)
{
    if (!m_bus.Attach(SKYLARK_NODE, [this](UMockdevIoctlClient* client) { Handle(client); }) ||
        !m_bus.Attach(OTHER_PRINTER_NODE, [this](UMockdevIoctlClient* client) { HandleOther(client); }))
    {
        std::fprintf(stderr, "%s\n", m_bus.Error().c_str());
        return;
    }
    // Ready only when both nodes are attached and the process sees the emulated bus.
    m_ready = m_bus.Visible();
}

CUmockdevPrinter::~CUmockdevPrinter()
{
    // Releases the URB data objects that completed requests left in m_completed.
    for (UMockdevIoctlData* urb : m_completed)
        g_object_unref(urb);
}

std::vector<std::string> CUmockdevPrinter::TakeLog()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> log;
    // Swapping hands over the log and leaves it empty for the next step of a test.
    log.swap(m_log);
    return log;
}

std::vector<std::uint8_t> CUmockdevPrinter::Received()
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::string CUmockdevPrinter::Driver()
{
    std::lock_guard lock(m_mutex);
    return m_driver;
}

int CUmockdevPrinter::OtherPrinterRequests()
{
    std::lock_guard lock(m_mutex);
    return m_otherRequests;
}

void CUmockdevPrinter::StallDeviceId()
{
    std::lock_guard lock(m_mutex);
    m_stallDeviceId = true;
}

void CUmockdevPrinter::StallBulkOut()
{
    std::lock_guard lock(m_mutex);
    m_stallBulkOut = true;
}

void CUmockdevPrinter::HaltBulkOut()
{
    std::lock_guard lock(m_mutex);
    m_haltNextBulkOut = true;
}

void CUmockdevPrinter::StallSetInterface()
{
    std::lock_guard lock(m_mutex);
    m_stallSetInterface = true;
}

void CUmockdevPrinter::Log(std::string line)
{
    // Takes no lock itself: every caller already runs under m_mutex from Handle.
    m_log.push_back(std::move(line));
}

void CUmockdevPrinter::HandleOther(UMockdevIoctlClient* client)
{
    {
        std::lock_guard lock(m_mutex);
        ++m_otherRequests;
    }
    // Every request to the other printer node fails with EACCES.
    umockdev_ioctl_client_complete(client, -1, EACCES);
}

void CUmockdevPrinter::Handle(UMockdevIoctlClient* client)
{
    std::lock_guard lock(m_mutex);
    // Requests that CompleteSharedRequest answers end here, before any printer-specific handling.
    if (CompleteSharedRequest(client, m_completed))
        return;
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    GError* error = nullptr;

    switch (request)
    {
    case USBDEVFS_GETDRIVER:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), &error);
        auto* query = reinterpret_cast<usbdevfs_getdriver*>(data->data);
        // With no driver bound, the query fails with ENODATA.
        if (m_driver.empty())
            return umockdev_ioctl_client_complete(client, -1, ENODATA);
        std::snprintf(query->driver, sizeof query->driver, "%s", m_driver.c_str());
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_DISCONNECT_CLAIM:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_disconnect_claim), &error);
        auto* claim = reinterpret_cast<usbdevfs_disconnect_claim*>(data->data);
        // With EXCEPT_DRIVER, the claim is refused when the bound driver is the named one.
        // Otherwise any driver is dropped and the interface claimed in one step.
        if ((claim->flags & USBDEVFS_DISCONNECT_CLAIM_EXCEPT_DRIVER) && m_driver == claim->driver)
            return umockdev_ioctl_client_complete(client, -1, EBUSY);
        if (!m_driver.empty())
            Log("detach " + m_driver);
        m_driver.clear();
        m_claimed = static_cast<int>(claim->interface);
        Log("claim " + std::to_string(claim->interface));
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_IOCTL:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_ioctl), &error);
        auto* command = reinterpret_cast<usbdevfs_ioctl*>(data->data);
        if (command->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT))
        {
            if (m_driver.empty())
                return umockdev_ioctl_client_complete(client, -1, ENODATA);
            Log("detach " + m_driver);
            m_driver.clear();
            return umockdev_ioctl_client_complete(client, 0, 0);
        }
        if (command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT))
        {
            // Reattaching fails while an interface is claimed or a driver is bound, so the host
            // must release the interface first.
            if (m_claimed >= 0 || !m_driver.empty())
                return umockdev_ioctl_client_complete(client, -1, EBUSY);
            m_driver = "usblp";
            // The driver picks the bidirectional setting when it binds.
            m_setting = m_twoSettings ? 1 : 0;
            Log("attach " + m_driver);
            return umockdev_ioctl_client_complete(client, 0, 0);
        }
        // Any other wrapped ioctl is refused with ENOTTY.
        return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(unsigned int), &error);
        unsigned int number = 0;
        std::memcpy(&number, data->data, sizeof number);
        if (request == USBDEVFS_CLAIMINTERFACE)
        {
            // The kernel refuses while its own driver holds the interface.
            if (!m_driver.empty())
                return umockdev_ioctl_client_complete(client, -1, EBUSY);
            m_claimed = static_cast<int>(number);
            Log("claim " + std::to_string(number));
        }
        else
        {
            // Release clears the claim whatever interface number it is given.
            m_claimed = -1;
            Log("release " + std::to_string(number));
        }
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_SETINTERFACE:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_setinterface), &error);
        auto* setting = reinterpret_cast<usbdevfs_setinterface*>(data->data);
        // Logged before the stall check, so a refused setting still shows in the log, and
        // m_setting stays unchanged.
        Log("setting " + std::to_string(setting->interface) + "." + std::to_string(setting->altsetting));
        if (m_stallSetInterface)
            return umockdev_ioctl_client_complete(client, -1, EPIPE);
        m_setting = static_cast<int>(setting->altsetting);
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_CLEAR_HALT:
    {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(unsigned int), &error);
        unsigned int endpoint = 0;
        std::memcpy(&endpoint, data->data, sizeof endpoint);
        Log(Hex("clear halt %02x", endpoint));
        // Only the bulk-out endpoint can be halted. Clears on other endpoints are logged and
        // accepted.
        if (endpoint == PRINTER_OUT_ENDPOINT)
            m_bulkOutHalted = false;
        return umockdev_ioctl_client_complete(client, 0, 0);
    }
    case USBDEVFS_SUBMITURB:
        return SubmitUrb(client, argument);
    default:
        Log(Hex("ioctl %08x", static_cast<unsigned>(request)));
        return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
}

void CUmockdevPrinter::SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    const SubmittedUrb submitted = ResolveSubmittedUrb(argument);
    usbdevfs_urb* urb = submitted.urb;
    std::uint8_t* buffer = submitted.buffer;

    urb->status = 0;
    urb->actual_length = 0;
    // A control URB carries the 8-byte setup packet at the start of its buffer and the data stage
    // after it. A shorter buffer falls through to the refusal branch.
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL && urb->buffer_length >= 8)
    {
        const long given = Control(buffer, buffer + 8, urb->buffer_length - 8);
        if (given < 0)
            urb->status = -EPIPE;
        else
            urb->actual_length = static_cast<int>(given);
    }
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_haltNextBulkOut)
    {
        // The endpoint stalls and stays halted until the host clears it.
        Log(Hex("stall %02x", urb->endpoint));
        m_haltNextBulkOut = false;
        m_bulkOutHalted = true;
        urb->status = -EPIPE;
    }
    else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == PRINTER_OUT_ENDPOINT && m_claimed == 0 &&
             !m_stallBulkOut && !m_bulkOutHalted)
    {
        Log(Hex("bulk %02x %u", urb->endpoint, static_cast<unsigned>(urb->buffer_length)));
        m_received.insert(m_received.end(), buffer, buffer + urb->buffer_length);
        urb->actual_length = urb->buffer_length;
    }
    else
    {
        Log(Hex("refused urb type %u endpoint %02x", urb->type, urb->endpoint));
        urb->status = -EPIPE;
    }
    // Runs for every branch, and status -EPIPE marks the URBs that failed.
    CompleteSubmittedUrb(client, submitted, m_completed);
}

long CUmockdevPrinter::Control(const std::uint8_t* setup, std::uint8_t* data, int room)
{
    const std::uint8_t requestType = setup[0];
    const std::uint8_t request = setup[1];
    // Setup fields are little-endian: bytes 2 to 7 give value, index and length.
    const unsigned value = setup[2] | (setup[3] << 8);
    const unsigned index = setup[4] | (setup[5] << 8);
    const unsigned length = setup[6] | (setup[7] << 8);

    std::vector<std::uint8_t> reply;
    // Standard descriptor requests (type 0x80, request 6) are answered by StringDescriptor and are
    // not logged.
    if (requestType == 0x80 && request == 6)
    {
        const auto descriptor = StringDescriptor(setup);
        if (!descriptor)
            return -1;
        reply = *descriptor;
    }
    else
    {
        Log(Hex("control %02x %02x %04x %04x %u", requestType, request, value, index, length));
        // The class request must carry the claimed interface in the high byte of index and the
        // current setting in the low byte. For example, index 0x0000 matches interface 0 on
        // setting 0, while index 0x0001 fails when setting 0 is current.
        if (requestType != 0xA1 || request != 0 || m_claimed != static_cast<int>(index >> 8) ||
            m_setting != static_cast<int>(index & 0xFF) || m_stallDeviceId)
            return -1;
        // The reply starts with a big-endian two-byte length that counts itself, so a 50-character
        // id gives 52, sent as 00 34.
        const std::size_t framed = m_deviceId.size() + 2;
        reply = {static_cast<std::uint8_t>(framed >> 8), static_cast<std::uint8_t>(framed)};
        reply.insert(reply.end(), m_deviceId.begin(), m_deviceId.end());
    }
    // Copies the smallest of the reply size, the requested length and the buffer room. A request
    // for 1026 bytes gets the whole id when the reply is shorter.
    const std::size_t given = std::min<std::size_t>({reply.size(), length, static_cast<std::size_t>(room)});
    std::memcpy(data, reply.data(), given);
    return static_cast<long>(given);
}
