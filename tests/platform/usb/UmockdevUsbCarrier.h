#pragma once

#include "tests/platform/usb/UmockdevBus.h"
#include "tests/ports/usb/FakeUsbPeer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

// A SKYLARK printer on a USB bus made with umockdev (CUmockdevBus; the other
// maker's printer there is left without a handler), for programs started
// with CUmockdevBus::ChildEnvironment(Root()): they see the printer through
// their real libusb. Its usbfs requests go to a
// peer: claiming the interface opens it, GET_DEVICE_ID asks it for the
// device ID, each bulk OUT transfer is one write, releasing closes it. No
// kernel driver is bound, so nothing is detached or re-attached.
class CUmockdevUsbCarrier
{
public:
    explicit CUmockdevUsbCarrier(CFakeUsbPeer& peer);
    ~CUmockdevUsbCarrier();
    CUmockdevUsbCarrier(const CUmockdevUsbCarrier&) = delete;
    CUmockdevUsbCarrier& operator=(const CUmockdevUsbCarrier&) = delete;

    // Empty, with Error() saying why, when the bus could not be made.
    const std::string& Root() const { return m_bus.Root(); }
    const std::string& Error() const { return m_bus.Error(); }

private:
    void Handle(UMockdevIoctlClient* client);
    void SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    long Control(const std::uint8_t* setup, std::uint8_t* data, int room);

    CFakeUsbPeer& m_peer;
    std::mutex m_mutex;
    std::vector<UMockdevIoctlData*> m_completed;
    bool m_claimed = false;

    // Last, so that it goes first: no request reaches a half-gone carrier.
    CUmockdevBus m_bus;
};
