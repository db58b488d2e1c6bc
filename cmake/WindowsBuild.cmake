# The Windows build (preset "windows", MinGW-w64): the engine, the ports, the
# import, the platform layers, corvane-cli and the installer's window over
# the platform's own dialogs, with their tests run under Wine, and the ZIP a
# Windows user downloads. No Qt, no Debian package, and none of the
# Linux-only tools and tests (the printer emulator, net-snmp, libusb,
# umockdev, the Wine-prefix readers); the Linux build's fuzz targets cover
# the parsers both builds share.

# Build-time tools and tests run under Wine, in a prefix of this build's own
# unless one is named (the variant builds of the tests use their parent's).
set(CORVANE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix of the build-time tools and tests")
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${CORVANE_WINE_PREFIX})
endif()

# The two header-only libraries from the build machine's /usr/include, through
# a directory that holds nothing else: the whole of /usr/include would put the
# build machine's C library headers before MinGW's.
set(header_only ${PROJECT_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${header_only})
foreach(directory CLI nlohmann)
  if(NOT EXISTS /usr/include/${directory})
    message(FATAL_ERROR "/usr/include/${directory} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${directory} ${header_only}/${directory} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${header_only})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${header_only})

add_subdirectory(platform)
add_subdirectory(ports)
add_subdirectory(engine)
add_subdirectory(import)
# The packer makes the embedded image at build time, under Wine like the tests.
add_subdirectory(tools/pufpack)
# Of the window's resources only the program module: strings, image and key.
add_subdirectory(identity)
add_subdirectory(tools/cli)

# The window: the dialogs, the dialog framework with its Win32 backend, the
# layouts both builds share, and the program with its compiled resources.
# The 2x bitmaps' resource IDs are the 1x IDs plus this, for the resource
# script and the backend that loads them.
enable_language(RC)
set(CORVANE_DOUBLE_SCALE_BITMAP_OFFSET 1000)
add_subdirectory(ui)
add_subdirectory(packaging/windows)

if(CORVANE_BUILD_TESTS)
  enable_testing()
  # Debian's googletest package ships the source; built here with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  include(tests/WindowsTests.cmake)
endif()
