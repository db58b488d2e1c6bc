# Makes the ZIP a Windows user downloads (cpack with the build's CPACK_CONFIG)
# in OUTPUT_DIR and checks what it holds: corvane.exe, corvane-cli.exe and
# README.txt in one folder, nothing else, none of them empty; unpacked, the
# stripped corvane-cli.exe runs under Wine (WINE_RUN with WINE_PREFIX).
#   cmake -DCPACK=... -DCPACK_CONFIG=.../CPackConfig.cmake -DUNZIP=... -DOUTPUT_DIR=...
#         -DWINE_RUN=scripts/wine-run.sh -DWINE_PREFIX=... -P CheckDownload.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUTPUT_DIR})
execute_process(COMMAND ${CPACK} --config ${CPACK_CONFIG} -B ${OUTPUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status})")
endif()
file(GLOB archives ${OUTPUT_DIR}/*.zip)
list(LENGTH archives count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ZIP in ${OUTPUT_DIR}, found: ${archives}")
endif()

execute_process(COMMAND ${UNZIP} -Z1 ${archives} OUTPUT_VARIABLE names RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${UNZIP} cannot list ${archives}")
endif()
string(REGEX REPLACE "\\.zip$" "" folder "${archives}")
get_filename_component(folder ${folder} NAME)
string(REPLACE "\n" ";" names "${names}")
list(FILTER names EXCLUDE REGEX "(^|/)$")
list(SORT names)
set(expected ${folder}/README.txt ${folder}/corvane-cli.exe ${folder}/corvane.exe)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${archives} holds\n  ${names}\nexpected\n  ${expected}")
endif()

execute_process(COMMAND ${UNZIP} -l ${archives} OUTPUT_VARIABLE listing)
message(STATUS "${listing}")
string(REGEX MATCHALL "\n +0 +[0-9-]+ [0-9:]+ +[^\n]+" empty "${listing}")
if(empty)
  message(FATAL_ERROR "empty files in ${archives}:${empty}")
endif()

execute_process(COMMAND ${UNZIP} -q ${archives} -d ${OUTPUT_DIR}/unpacked RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${UNZIP} cannot unpack ${archives}")
endif()
execute_process(COMMAND ${WINE_RUN} ${WINE_PREFIX} ${OUTPUT_DIR}/unpacked/${folder}/corvane-cli.exe --version
                OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR version STREQUAL "")
  message(FATAL_ERROR "the unpacked corvane-cli.exe --version ended with ${status}: ${version}")
endif()
