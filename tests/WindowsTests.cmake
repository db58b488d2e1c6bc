# The Windows build's tests, run under Wine. Each test program is one CTest
# test ("win.<program>"): listing its cases would start Wine once per case,
# at build time and again at run time. The tests that do not depend on the
# platform are the Linux build's own files; the Windows backends have tests
# of their own beside the Linux ones, in windows/ folders.

# One wineserver for the whole run: started before the first test, ended
# after the last (and by itself ten minutes after its last program at most).
add_test(NAME win.wineserver.hold COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --hold-server 600)
add_test(NAME win.wineserver.end COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --end-server)
set_tests_properties(win.wineserver.hold PROPERTIES FIXTURES_SETUP wineserver)
set_tests_properties(win.wineserver.end PROPERTIES FIXTURES_CLEANUP wineserver)

function(corvane_windows_test name)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${test_SOURCES})
  target_link_libraries(${name} PRIVATE ${test_LIBRARIES})
  add_test(NAME win.${name} COMMAND ${name})
  set_tests_properties(win.${name} PROPERTIES FIXTURES_REQUIRED wineserver)
endfunction()

set(tests ${PROJECT_SOURCE_DIR}/tests)

# Test programs with sockets start Winsock in their main, as the installer does.
add_library(corvane_winsock_test_peers STATIC
  ${tests}/platform/net/windows/WinsockConnection.cpp
  ${tests}/platform/net/windows/WinsockListener.cpp
  ${tests}/platform/net/windows/WinsockLoopback.cpp
  ${tests}/platform/net/windows/WinsockTestMain.cpp
)
target_link_libraries(corvane_winsock_test_peers PUBLIC corvane_platform_net GTest::gtest ws2_32)

corvane_windows_test(engine_tests
  SOURCES
    ${tests}/engine/FakePort.cpp
    ${tests}/engine/NumberTextTest.cpp
    ${tests}/engine/PufImageTest.cpp
    ${tests}/engine/StatusMapTest.cpp
    ${tests}/engine/TargetModelListTest.cpp
    ${tests}/engine/TestModule.cpp
    ${tests}/engine/UpdaterTest.cpp
  LIBRARIES corvane_engine corvane_pufpack GTest::gtest_main)

corvane_expected_identity_definitions(expected_definitions)
corvane_windows_test(program_module_tests
  SOURCES ${tests}/identity/ProgramModuleTest.cpp ${tests}/identity/ResourceTextTest.cpp ${tests}/engine/TestModule.cpp
  LIBRARIES corvane_engine corvane_pufpack corvane_identity GTest::gtest_main)
target_compile_definitions(program_module_tests PRIVATE ${expected_definitions}
  "EXPECTED_IMAGE_SIZE=$<TARGET_PROPERTY:corvane_identity,CORVANE_IMAGE_SIZE>u")

corvane_windows_test(status_map_cost_tests
  SOURCES ${tests}/engine/StatusMapCostTest.cpp
  LIBRARIES corvane_engine GTest::gtest_main)

corvane_windows_test(platform_tests
  SOURCES
    ${tests}/platform/Utf8TextTest.cpp
    ${tests}/platform/windows/AnsiCodePageTest.cpp
    ${tests}/platform/windows/SingleInstanceLockTest.cpp
  LIBRARIES corvane_platform GTest::gtest_main)

corvane_windows_test(platform_net_tests
  SOURCES
    ${tests}/platform/net/SnmpGetRequestTest.cpp
    ${tests}/platform/net/SnmpV1CodecTest.cpp
    ${tests}/platform/net/windows/TcpSocketTest.cpp
  LIBRARIES corvane_winsock_test_peers)

corvane_windows_test(usb_platform_tests
  SOURCES
    ${tests}/platform/usb/windows/FakeUsbPrintApi.cpp
    ${tests}/platform/usb/windows/SetupApiBusTest.cpp
  LIBRARIES corvane_usb_ports GTest::gtest_main)

corvane_windows_test(usb_port_tests
  SOURCES
    ${tests}/ports/usb/CreatePortTest.cpp
    ${tests}/ports/usb/FakeUsbBus.cpp
    ${tests}/ports/usb/UsbDeviceSearchTest.cpp
    ${tests}/ports/usb/UsbStatusQueryTest.cpp
    ${tests}/ports/usb/UsbWriteTest.cpp
  LIBRARIES corvane_port_creation GTest::gtest_main)

corvane_windows_test(network_port_tests
  SOURCES ${tests}/ports/network/PrinterAddressTest.cpp ${tests}/ports/network/windows/NetworkPortTest.cpp
  LIBRARIES corvane_network_ports corvane_winsock_test_peers)

corvane_windows_test(import_tests
  SOURCES
    ${tests}/import/DeviceInfoParserTest.cpp
    ${tests}/import/windows/DeviceInfoLocatorTest.cpp
    ${tests}/import/windows/ReadWholeFileTest.cpp
    ${tests}/import/windows/RegCommand.cpp
  LIBRARIES corvane_import GTest::gtest_main)

corvane_windows_test(cli_parts_tests
  SOURCES ${tests}/tools/cli/CliPartsTest.cpp
  LIBRARIES corvane_cli GTest::gtest_main)

add_test(NAME win.cli_imports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:corvane-cli>
          -P ${tests}/tools/cli/windows/CheckImports.cmake)
add_test(NAME win.installer_imports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:corvane> -DWINDOW=ON
          -P ${tests}/tools/cli/windows/CheckImports.cmake)

# The ZIP a Windows user downloads, made as the README says and opened.
find_program(CORVANE_UNZIP unzip)
if(CORVANE_UNZIP)
  add_test(NAME win.download_zip
    COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DCPACK_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
            -DUNZIP=${CORVANE_UNZIP} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}/download-test
            -DWINE_RUN=${PROJECT_SOURCE_DIR}/scripts/wine-run.sh -DWINE_PREFIX=${CORVANE_WINE_PREFIX}
            -P ${tests}/e2e/windows/CheckDownload.cmake)
  set_tests_properties(win.download_zip PROPERTIES FIXTURES_REQUIRED wineserver)
else()
  message(STATUS "unzip missing: the Windows ZIP is not opened by a test")
endif()

# corvane-cli.exe under Wine against the Linux build's printer emulator on
# 127.75.0.0/16: status of each network kind, and an installation into three
# printers at once. The emulator comes from the Linux build the README's
# commands make.
set(CORVANE_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH
    "Linux build directory whose printer emulator the Windows tests use")
if(CORVANE_FIRMWARE_IMAGE)
  set(embedded_image ${CORVANE_FIRMWARE_IMAGE})
else()
  set(embedded_image ${PROJECT_BINARY_DIR}/identity/sample-firmware.bin)
endif()
add_test(NAME win.cli_emulated_printers
  COMMAND bash ${tests}/tools/cli/windows/cli-emulated-printers.sh
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:corvane-cli>
          ${CORVANE_LINUX_BUILD_DIR}/tools/emulator/corvane-printer-emulator ${embedded_image})
set_tests_properties(win.cli_emulated_printers PROPERTIES TIMEOUT 240 SKIP_RETURN_CODE 77
                     FIXTURES_REQUIRED wineserver)

# The window's Windows backend. Its bitmap reader runs as the other tests do;
# its dialogs need a desktop: Wine on a private Xvfb, in a prefix of the
# test's own (tests/e2e/windows/wine-desktop.sh).
corvane_windows_test(ui_packed_dib_tests
  SOURCES ${tests}/ui/framework/windows/PackedDibTest.cpp
  LIBRARIES corvane_ui_framework GTest::gtest_main)
target_compile_definitions(ui_packed_dib_tests PRIVATE CORVANE_ART_DIR="${PROJECT_SOURCE_DIR}/ui/resources/art")

add_executable(ui_win32_tests ${tests}/ui/framework/windows/Win32DialogWindowTest.cpp)
target_link_libraries(ui_win32_tests PRIVATE corvane_ui_framework GTest::gtest_main)
add_test(NAME win.ui_win32_tests
  COMMAND bash ${tests}/e2e/windows/run-on-desktop.sh ${PROJECT_BINARY_DIR}/wine-prefix-ui-tests
          $<TARGET_FILE:ui_win32_tests>)
set_tests_properties(win.ui_win32_tests PROPERTIES TIMEOUT 180)

# corvane.exe on a private desktop, driven with keys and the mouse against
# the Linux build's printer emulator on 127.79.0.0/16
# (tests/e2e/windows/wizard-installs.sh names the scenarios). This build's
# kind goes through all of them; every other network kind installs, in both
# languages, from a build of just corvane.exe in e2e-<kind>/ made by a test it
# depends on. The walkthroughs share one Wine prefix, whose server serves one
# display at a time: they run one after the other.
set(windows_e2e ${tests}/e2e/windows)
function(corvane_windows_walkthrough name kind installer image)
  add_test(NAME ${name}
    COMMAND bash ${windows_e2e}/wizard-installs.sh ${PROJECT_BINARY_DIR}/wine-prefix-e2e ${installer}
            ${CORVANE_LINUX_BUILD_DIR}/tools/emulator/corvane-printer-emulator ${image}
            ${PROJECT_BINARY_DIR}/screenshots/e2e-windows ${kind} ${CORVANE_TARGET_VERSION} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 400 SKIP_RETURN_CODE 77 RESOURCE_LOCK corvane_windows_desktop)
endfunction()

foreach(kind IN ITEMS Ethernet1 Ethernet2 Ethernet3)
  if(kind STREQUAL CORVANE_PORT_KIND)
    corvane_windows_walkthrough(win.wizard_installs ${kind} $<TARGET_FILE:corvane> ${embedded_image}
                                install-en install-ja refusals refused-update-mode abort)
    continue()
  endif()
  set(directory ${PROJECT_BINARY_DIR}/e2e-${kind})
  add_test(NAME win.build.${kind}
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBINARY_DIR=${directory} -DGENERATOR=${CMAKE_GENERATOR}
      "-DBUILD_OPTIONS=-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE};-DCORVANE_WINE_PREFIX=${CORVANE_WINE_PREFIX}"
      "-DIDENTITY=-DCORVANE_PORT_KIND=${kind};-DCORVANE_TARGET_VERSION=${CORVANE_TARGET_VERSION};-DCORVANE_SERIES_NAME=${CORVANE_SERIES_NAME};-DCORVANE_MODEL_NAMES=${CORVANE_MODEL_NAMES};-DCORVANE_IMAGE_MODEL_ID=${CORVANE_IMAGE_MODEL_ID};-DCORVANE_FIRMWARE_IMAGE=${CORVANE_FIRMWARE_IMAGE};-DCORVANE_IMAGE_KEY_FILE=${CORVANE_IMAGE_KEY_FILE};-DCORVANE_SAMPLE_IMAGE_SIZE=${CORVANE_SAMPLE_IMAGE_SIZE}"
      -P ${tests}/e2e/BuildInstaller.cmake)
  # Both processors, one build at a time; the packer runs in this build's prefix.
  set_tests_properties(win.build.${kind} PROPERTIES FIXTURES_SETUP win_installer_${kind}
                       FIXTURES_REQUIRED wineserver PROCESSORS 2 RESOURCE_LOCK corvane_windows_build TIMEOUT 900)
  if(CORVANE_FIRMWARE_IMAGE)
    set(image ${CORVANE_FIRMWARE_IMAGE})
  else()
    set(image ${directory}/identity/sample-firmware.bin)
  endif()
  corvane_windows_walkthrough(win.${kind}.wizard_installs ${kind} ${directory}/ui/app/windows/corvane.exe ${image}
                              install-en install-ja)
  set_tests_properties(win.${kind}.wizard_installs PROPERTIES FIXTURES_REQUIRED win_installer_${kind})
endforeach()
