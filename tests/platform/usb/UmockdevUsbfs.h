#pragma once

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;
struct usbdevfs_urb;

// What every emulated USB printer on a umockdev bus shares: the bus as sysfs
// shows it, and the usbfs requests answered the same way whoever the printer is.
namespace UmockdevUsbfs
{
// A root hub, another maker's printer on port 1 and a SKYLARK printer
// (F0CA:2101) on port 2, both printer class with serial numbers. The SKYLARK
// printer's configuration follows: one of the two below.
extern const char* const BUS_HEAD;
// One bidirectional setting: bulk OUT 0x01 and bulk IN 0x82.
extern const char* const ONE_SETTING;
// Setting 0 unidirectional (bulk OUT 0x01), then setting 1 bidirectional.
extern const char* const TWO_SETTINGS;
constexpr const char* SKYLARK_NODE = "/dev/bus/usb/001/003";
constexpr const char* OTHER_PRINTER_NODE = "/dev/bus/usb/001/002";
// An attribute only the bus above has, to tell it from the real /sys.
constexpr const char* MARKER_PATH = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/testbed_marker";
constexpr const char* SERIAL_NUMBER = "SK00042";
constexpr std::uint8_t PRINTER_OUT_ENDPOINT = 0x01;

// The requests every printer answers alike: USBDEVFS_GET_CAPABILITIES (one
// URB may carry a whole bulk transfer, so one write is one unit to the
// printer) and USBDEVFS_REAPURB(NDELAY) (the oldest URB in completed, or
// EAGAIN). False for any other request, which is left to the caller.
bool CompleteSharedRequest(UMockdevIoctlClient* client, std::vector<UMockdevIoctlData*>& completed);
// USBDEVFS_SUBMITURB: the URB and its buffer in the caller's memory.
struct SubmittedUrb
{
    UMockdevIoctlData* data;
    usbdevfs_urb* urb;
    std::uint8_t* buffer;
};
SubmittedUrb ResolveSubmittedUrb(UMockdevIoctlData* argument);
// Completes the submission; the URB waits in completed until reaped.
void CompleteSubmittedUrb(UMockdevIoctlClient* client, const SubmittedUrb& submitted,
                          std::vector<UMockdevIoctlData*>& completed);
// A standard GET_DESCRIPTOR request for a string (the language list or the
// serial number); nothing for any other control request.
std::optional<std::vector<std::uint8_t>> StringDescriptor(const std::uint8_t* setup);
} // namespace UmockdevUsbfs
