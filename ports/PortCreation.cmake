# The port object for a connection kind.
add_library(corvane_port_creation STATIC
  CreatePort.cpp
)
target_link_libraries(corvane_port_creation PUBLIC corvane_usb_ports corvane_network_ports)
