#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

// The umockdev test bed that every emulated USB printer sits on: the bus of
// UmockdevUsbfs.h, one usbfs request handler per device node, and what a
// program needs to see the bus through its real libusb. This process sees it
// when it runs under umockdev-wrapper (Visible()); a child sees it when
// started with ChildEnvironment().
class CUmockdevBus
{
public:
    // Answers one usbfs request of a device node, completing it.
    using Handler = std::function<void(UMockdevIoctlClient* client)>;

    // twoSettings: the SKYLARK printer's interface has the two settings of
    // UmockdevUsbfs::TWO_SETTINGS rather than one.
    explicit CUmockdevBus(bool twoSettings = false);
    ~CUmockdevBus();
    CUmockdevBus(const CUmockdevBus&) = delete;
    CUmockdevBus& operator=(const CUmockdevBus&) = delete;

    // Sends the usbfs requests of node (UmockdevUsbfs::SKYLARK_NODE, ...) to
    // handler. False, with Error() saying why, when it cannot.
    bool Attach(const char* node, Handler handler);

    // Empty, with Error() saying why, when the bus could not be made.
    const std::string& Root() const { return m_root; }
    const std::string& Error() const { return m_error; }
    // Whether this process sees the bus rather than the real /sys.
    bool Visible() const;

    // The environment a child needs to see the bus at root: inline, for tests
    // that only start such a child and link no umockdev.
    static std::vector<std::string> ChildEnvironment(const std::string& root)
    {
        return {"LD_PRELOAD=libumockdev-preload.so.0", "UMOCKDEV_DIR=" + root};
    }

private:
    static int Dispatch(UMockdevIoctlBase* base, UMockdevIoctlClient* client, void* handler);

    UMockdevTestbed* m_testbed = nullptr;
    std::vector<UMockdevIoctlBase*> m_bases;
    std::vector<std::unique_ptr<Handler>> m_handlers;
    std::string m_root;
    std::string m_error;
};
