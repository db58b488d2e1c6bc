#pragma once

#include "tests/ports/usb/FakeUsbPeer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

// A SKYLARK printer on a USB bus made with umockdev (the bus of
// tests/platform/usb/UmockdevUsbfs.h; the other maker's printer there is
// left without a handler), for programs started elsewhere with umockdev's preload library and UMOCKDEV_DIR set to Root():
// they see the printer through the real libusb. Its usbfs requests go to a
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
    const std::string& Root() const { return m_root; }
    const std::string& Error() const { return m_error; }

private:
    static int HandleIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    void Handle(UMockdevIoctlClient* client);
    void SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    void ReapUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    long Control(const std::uint8_t* setup, std::uint8_t* data, int room);

    CFakeUsbPeer& m_peer;
    UMockdevTestbed* m_testbed = nullptr;
    UMockdevIoctlBase* m_handler = nullptr;
    std::string m_root;
    std::string m_error;

    std::mutex m_mutex;
    std::vector<UMockdevIoctlData*> m_completed;
    bool m_claimed = false;
};
