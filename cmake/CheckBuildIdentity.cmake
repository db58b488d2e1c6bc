# Stops the configuration when the build identity cannot make a working
# installer: start-up would refuse its own image or find no supported model.
# Also runs on its own: cmake -DCORVANE_...=... -P cmake/CheckBuildIdentity.cmake
function(corvane_identity_error name expected)
  message(FATAL_ERROR "Build identity: ${name} is \"${${name}}\", expected ${expected}.")
endfunction()

function(corvane_check_build_identity)
  # Empty names between commas are kept, but at least one name must be there.
  string(REGEX REPLACE "[ \t\r\n,]" "" names "${CORVANE_MODEL_NAMES}")
  if(names STREQUAL "")
    corvane_identity_error(CORVANE_MODEL_NAMES "at least one supported model name, comma separated (SK-1600,SK-980)")
  endif()

  # The image header holds the model ID in a field of six characters.
  if(NOT CORVANE_IMAGE_MODEL_ID MATCHES "^[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]$")
    corvane_identity_error(CORVANE_IMAGE_MODEL_ID "a decimal model ID of at most 6 digits, as the image header carries it (70010)")
  endif()

  if(NOT CORVANE_TARGET_VERSION MATCHES "^[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9]?[0-9](\\.[0-9][0-9]?)?$")
    corvane_identity_error(CORVANE_TARGET_VERSION "a version of up to 7 digits with up to two decimals (3.00)")
  endif()

  string(TOLOWER "${CORVANE_PORT_KIND}" kind)
  if(NOT kind MATCHES "^(ethernet1|ethernet2|ethernet3|usb)$")
    corvane_identity_error(CORVANE_PORT_KIND "Ethernet1, Ethernet2, Ethernet3 or USB")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.25)
  corvane_check_build_identity()
endif()
