# The USB port family over the platform's USB bus.
add_library(corvane_usb_ports STATIC
  USBPort.cpp
  KX900USBPort.cpp
)
target_link_libraries(corvane_usb_ports PUBLIC corvane_port_core corvane_usb corvane_platform)
