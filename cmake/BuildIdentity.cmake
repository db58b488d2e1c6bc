# The build identity: what this installer is for. Every value may be set at
# configure time (-DCORVANE_TARGET_VERSION=2.50 ...) to build another release.
set(CORVANE_FILE_NAME "corvane" CACHE STRING "Installer file name (string 200)")
set(CORVANE_TARGET_VERSION "3.00" CACHE STRING "Target firmware version (string 201)")
set(CORVANE_SERIES_NAME "SKYLARK Series" CACHE STRING "Printer series name (string 202)")
set(CORVANE_MODEL_NAMES "SK-1600,SK-980" CACHE STRING "Supported model names, comma separated (string 203)")
set(CORVANE_IMAGE_MODEL_ID "70010" CACHE STRING "Model ID the image header must carry (string 204)")
set(CORVANE_PORT_KIND "Ethernet2" CACHE STRING "Connection kind: Ethernet1, Ethernet2, Ethernet3 or USB (string 205)")

set(CORVANE_FIRMWARE_IMAGE "" CACHE FILEPATH
    "Unscrambled firmware image to embed; empty for a generated sample image")
set(CORVANE_SAMPLE_IMAGE_SIZE "1342131" CACHE STRING
    "Size in bytes of the generated sample image (the stored resource is one byte more)")
set(CORVANE_IMAGE_KEY_FILE "" CACHE FILEPATH
    "File holding the 500-character image key; empty for a random key kept in the build directory")

include(${CMAKE_CURRENT_LIST_DIR}/CheckBuildIdentity.cmake)
corvane_check_build_identity()

# The identity as preprocessor definitions EXPECTED_<NAME>="value", for the
# tests that check what a build embedded.
function(corvane_expected_identity_definitions out)
  set(definitions "")
  foreach(name FILE_NAME TARGET_VERSION SERIES_NAME MODEL_NAMES IMAGE_MODEL_ID PORT_KIND)
    set(value "${CORVANE_${name}}")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    list(APPEND definitions "EXPECTED_${name}=\"${value}\"")
  endforeach()
  set(${out} "${definitions}" PARENT_SCOPE)
endfunction()
