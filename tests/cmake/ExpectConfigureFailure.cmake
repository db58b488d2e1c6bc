# Configures the project in a scratch directory with one value of the build
# identity set, and passes only when the configuration stops with a message
# that contains MESSAGE.
# cmake -DSOURCE_DIR=... -DSCRATCH_DIR=... -DNAME=... -DVALUE=... -DMESSAGE=... -P ExpectConfigureFailure.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${SCRATCH_DIR}" -G Ninja
          -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=OFF "-D${NAME}=${VALUE}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(REMOVE_RECURSE "${SCRATCH_DIR}")

# CMake wraps long messages; compare them as one line.
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
string(FIND "${flat}" "${MESSAGE}" found)
if(result EQUAL 0)
  message(FATAL_ERROR "${NAME}=\"${VALUE}\" was accepted")
elseif(found EQUAL -1)
  message(FATAL_ERROR "${NAME}=\"${VALUE}\" stopped the configuration without saying \"${MESSAGE}\":\n${output}")
endif()
