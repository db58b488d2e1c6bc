#pragma once

#include <libusb.h>

// libusb-1.0, loaded the first time the program looks at the USB bus: a
// window start-up does not need it, and a network printer never does.
class CLibusbLibrary
{
public:
    // The library's functions this program calls.
    struct Functions
    {
        decltype(&::libusb_init) libusb_init = nullptr;
        decltype(&::libusb_exit) libusb_exit = nullptr;
        decltype(&::libusb_get_device_list) libusb_get_device_list = nullptr;
        decltype(&::libusb_free_device_list) libusb_free_device_list = nullptr;
        decltype(&::libusb_get_bus_number) libusb_get_bus_number = nullptr;
        decltype(&::libusb_get_device_address) libusb_get_device_address = nullptr;
        decltype(&::libusb_get_port_numbers) libusb_get_port_numbers = nullptr;
        decltype(&::libusb_get_device_descriptor) libusb_get_device_descriptor = nullptr;
        decltype(&::libusb_get_active_config_descriptor) libusb_get_active_config_descriptor = nullptr;
        decltype(&::libusb_get_config_descriptor) libusb_get_config_descriptor = nullptr;
        decltype(&::libusb_free_config_descriptor) libusb_free_config_descriptor = nullptr;
        decltype(&::libusb_open) libusb_open = nullptr;
        decltype(&::libusb_close) libusb_close = nullptr;
        decltype(&::libusb_get_device) libusb_get_device = nullptr;
        decltype(&::libusb_get_string_descriptor_ascii) libusb_get_string_descriptor_ascii = nullptr;
        decltype(&::libusb_set_auto_detach_kernel_driver) libusb_set_auto_detach_kernel_driver = nullptr;
        decltype(&::libusb_claim_interface) libusb_claim_interface = nullptr;
        decltype(&::libusb_release_interface) libusb_release_interface = nullptr;
        decltype(&::libusb_set_interface_alt_setting) libusb_set_interface_alt_setting = nullptr;
        decltype(&::libusb_control_transfer) libusb_control_transfer = nullptr;
        decltype(&::libusb_bulk_transfer) libusb_bulk_transfer = nullptr;
        decltype(&::libusb_clear_halt) libusb_clear_halt = nullptr;
    };

    // Loads the library on first use: its functions, or null when it cannot be loaded.
    static const Functions* Load();
};
