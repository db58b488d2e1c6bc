#pragma once

#include "tests/platform/usb/UmockdevBus.h"
#include "tests/platform/usb/UmockdevUsbfs.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

// A USB bus made with umockdev for the real libusb adapter: a root hub, another
// maker's printer on port 1 and a SKYLARK printer on port 2, both printer class,
// with serial numbers, and bound to the kernel's printer driver. The SKYLARK
// printer answers usbfs requests from a handler here: string descriptors,
// SET_INTERFACE, GET_DEVICE_ID (only for the setting in use), bulk writes and
// CLEAR_HALT, with the claim and driver detach/attach rules of the kernel. It
// logs every request, one line each:
//   "detach usblp", "claim 0", "setting 0.0", "control a1 00 0000 0000 1026",
//   "bulk 01 510", "clear halt 01", "release 0", "attach usblp".
// With two settings, its interface has a unidirectional setting 0 and a
// bidirectional setting 1, and the printer driver left it on setting 1.
// The program must run with umockdev's preload library (umockdev-wrapper); a
// child it starts with CUmockdevBus::ChildEnvironment(Root()) sees it too.
class CUmockdevPrinter
{
public:
    static constexpr const char* SERIAL_NUMBER = UmockdevUsbfs::SERIAL_NUMBER;

    explicit CUmockdevPrinter(std::string deviceId, bool twoSettings = false);
    ~CUmockdevPrinter();
    CUmockdevPrinter(const CUmockdevPrinter&) = delete;
    CUmockdevPrinter& operator=(const CUmockdevPrinter&) = delete;

    bool Ready() const { return m_ready; }
    const std::string& Root() const { return m_bus.Root(); }
    std::vector<std::string> TakeLog();
    std::vector<std::uint8_t> Received();
    // The driver bound to the printer interface now ("usblp", or empty).
    std::string Driver();
    // Requests that reached the other maker's printer.
    int OtherPrinterRequests();
    // From now on the printer stalls GET_DEVICE_ID, or its bulk OUT endpoint.
    void StallDeviceId();
    void StallBulkOut();
    // The next bulk transfer stalls and halts the endpoint until it is cleared.
    void HaltBulkOut();
    // From now on the printer stalls SET_INTERFACE.
    void StallSetInterface();

private:
    struct Urb;

    void Handle(UMockdevIoctlClient* client);
    void HandleOther(UMockdevIoctlClient* client);
    void SubmitUrb(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    long Control(const std::uint8_t* setup, std::uint8_t* data, int room);
    void Log(std::string line);

    bool m_ready = false;
    std::string m_deviceId;
    bool m_twoSettings;

    std::mutex m_mutex;
    std::vector<std::string> m_log;
    std::vector<std::uint8_t> m_received;
    std::vector<UMockdevIoctlData*> m_completed;
    std::string m_driver = "usblp";
    int m_claimed = -1;
    int m_otherRequests = 0;
    bool m_stallDeviceId = false;
    bool m_stallBulkOut = false;
    bool m_haltNextBulkOut = false;
    bool m_bulkOutHalted = false;
    bool m_stallSetInterface = false;
    int m_setting = 0;

    // Last, so that it goes first: no request reaches a half-gone printer.
    CUmockdevBus m_bus;
};
