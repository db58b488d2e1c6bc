# The LPD and raw-TCP printer ports and the choice between them.
add_library(corvane_network_ports STATIC
  CreateNetworkPort.cpp
  LprNetworkPort.cpp
  MegaNetworkPort.cpp
  NetworkPort.cpp
)
target_include_directories(corvane_network_ports PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(corvane_network_ports PUBLIC corvane_port_core corvane_platform corvane_platform_net)
