/*
 * Builds a umockdev test bed from the description text in UmockdevUsbfs and routes the usbfs
 * ioctls of chosen device nodes to C++ handlers. Each Attach creates an ioctl base whose
 * handle-ioctl signal calls Dispatch with a heap-held Handler. The bus keeps both bases and
 * handlers until it is destroyed. m_root stays empty when the bed could not be built, which makes
 * Attach and Visible fail.
 */
#include "tests/platform/usb/UmockdevBus.h"

#include "tests/platform/usb/UmockdevUsbfs.h"

#include <umockdev.h>
#include <unistd.h>

CUmockdevBus::CUmockdevBus(bool twoSettings)
{
    using namespace UmockdevUsbfs;
    m_testbed = umockdev_testbed_new();
    GError* error = nullptr;
    const std::string description = std::string(BUS_HEAD) + (twoSettings ? TWO_SETTINGS : ONE_SETTING);
    if (!umockdev_testbed_add_from_string(m_testbed, description.c_str(), &error))
    {
        m_error = std::string("umockdev bus: ") + error->message;
        g_error_free(error);
        return;
    }
    gchar* root = umockdev_testbed_get_root_dir(m_testbed);
    m_root = root;
    g_free(root);
}

CUmockdevBus::~CUmockdevBus()
{
    if (m_testbed)
        g_object_unref(m_testbed);
    for (UMockdevIoctlBase* base : m_bases)
        g_object_unref(base);
}

bool CUmockdevBus::Attach(const char* node, Handler handler)
{
    if (m_root.empty())
        return false;
    UMockdevIoctlBase* base = umockdev_ioctl_base_new();
    m_bases.push_back(base);
    // The handler is held in a unique_ptr so that its address, passed as signal user data, stays
    // fixed while the vector grows.
    m_handlers.push_back(std::make_unique<Handler>(std::move(handler)));
    g_signal_connect(base, "handle-ioctl", G_CALLBACK(Dispatch), m_handlers.back().get());
    GError* error = nullptr;
    if (umockdev_testbed_attach_ioctl(m_testbed, node, base, &error))
        return true;
    m_error = std::string("umockdev handler for ") + node + ": " + error->message;
    g_error_free(error);
    return false;
}

int CUmockdevBus::Dispatch(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* handler)
{
    (*static_cast<Handler*>(handler))(client);
    // TRUE tells umockdev the request was handled, so the handler itself must complete the client.
    return TRUE;
}

bool CUmockdevBus::Visible() const
{
    // Without the preload library the process sees the real /sys, which has no marker.
    return !m_root.empty() && access(UmockdevUsbfs::MARKER_PATH, F_OK) == 0;
}
