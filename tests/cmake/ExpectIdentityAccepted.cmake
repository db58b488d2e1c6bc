# Runs the build identity checks on values the installer can work with; any
# of them refused fails the test.
cmake_minimum_required(VERSION 3.25)
set(good_values
  "CORVANE_PORT_KIND=Ethernet1" "CORVANE_PORT_KIND=Ethernet3" "CORVANE_PORT_KIND=usb"
  "CORVANE_TARGET_VERSION=3.00" "CORVANE_TARGET_VERSION=2.5" "CORVANE_TARGET_VERSION=10"
  "CORVANE_MODEL_NAMES=SK-1600" "CORVANE_MODEL_NAMES=A,,B" "CORVANE_MODEL_NAMES= SK-980 ,"
  "CORVANE_IMAGE_MODEL_ID=70010" "CORVANE_IMAGE_MODEL_ID=999999" "CORVANE_IMAGE_MODEL_ID=0")
foreach(good IN LISTS good_values)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DCORVANE_MODEL_NAMES=SK-1600 -DCORVANE_IMAGE_MODEL_ID=70010
            -DCORVANE_TARGET_VERSION=3.00 -DCORVANE_PORT_KIND=Ethernet2 "-D${good}" -P "${CHECK_SCRIPT}"
    RESULT_VARIABLE result
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${good} was refused:\n${output}")
  endif()
endforeach()
