/*
 * Resolves the libusb entry points lazily. Load keeps one static Functions table and fills it on
 * its first call through a function-local static, so later calls return the same pointer without
 * any lookup. Resolve opens the shared library named by CORVANE_LIBUSB_SONAME once and asks it for
 * each symbol by its own name. The table is handed out only when the library loaded; otherwise
 * Load returns null.
 */
#include "platform/usb/linux/LibusbLibrary.h"

#include "platform/linux/SharedLibrary.h"

namespace
{
const CLibusbLibrary::Functions* Resolve(CLibusbLibrary::Functions& f)
{
    static CSharedLibrary s_library(CORVANE_LIBUSB_SONAME);
#define CORVANE_FIND(name) s_library.Find(f.name, #name)
    CORVANE_FIND(libusb_init);
    CORVANE_FIND(libusb_exit);
    CORVANE_FIND(libusb_get_device_list);
    CORVANE_FIND(libusb_free_device_list);
    CORVANE_FIND(libusb_get_bus_number);
    CORVANE_FIND(libusb_get_device_address);
    CORVANE_FIND(libusb_get_port_numbers);
    CORVANE_FIND(libusb_get_device_descriptor);
    CORVANE_FIND(libusb_get_active_config_descriptor);
    CORVANE_FIND(libusb_get_config_descriptor);
    CORVANE_FIND(libusb_free_config_descriptor);
    CORVANE_FIND(libusb_open);
    CORVANE_FIND(libusb_close);
    CORVANE_FIND(libusb_get_device);
    CORVANE_FIND(libusb_get_string_descriptor_ascii);
    CORVANE_FIND(libusb_set_auto_detach_kernel_driver);
    CORVANE_FIND(libusb_claim_interface);
    CORVANE_FIND(libusb_release_interface);
    CORVANE_FIND(libusb_set_interface_alt_setting);
    CORVANE_FIND(libusb_control_transfer);
    CORVANE_FIND(libusb_bulk_transfer);
    CORVANE_FIND(libusb_clear_halt);
#undef CORVANE_FIND
    return s_library.IsLoaded() ? &f : nullptr;
}
} // namespace

const CLibusbLibrary::Functions* CLibusbLibrary::Load()
{
    static Functions s_functions;
    // C++ runs this initialisation exactly once, even when threads race to call Load, so Resolve
    // runs only on the first call.
    static const Functions* const s_loaded = Resolve(s_functions);
    return s_loaded;
}
