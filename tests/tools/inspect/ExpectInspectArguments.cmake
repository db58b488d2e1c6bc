# Runs corvane-inspect (INSPECT) with argument lists it must answer or refuse.
# Each case: arguments | exit status | stream that must hold the text | text.
cmake_minimum_required(VERSION 3.25)
set(cases
  "--help|0|stdout|Usage: corvane-inspect"
  "-h|0|stdout|Exit status: 0 accepted, 1 refused"
  "--bogus|2|stderr|Usage: corvane-inspect [--help]"
  "extra|2|stderr|Usage: corvane-inspect [--help]"
  "-x|2|stderr|Usage: corvane-inspect [--help]"
  "|0|stdout|- accepted")
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 arguments)
  list(GET fields 1 expected_status)
  list(GET fields 2 stream)
  list(GET fields 3 expected_text)
  execute_process(COMMAND "${INSPECT}" ${arguments}
    RESULT_VARIABLE status OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  string(FIND "${${stream}}" "${expected_text}" found)
  if(NOT status STREQUAL expected_status OR found EQUAL -1)
    message(FATAL_ERROR "corvane-inspect ${arguments}: exit status ${status}, expected ${expected_status} "
                        "with \"${expected_text}\" on ${stream}\nstdout:\n${stdout}\nstderr:\n${stderr}")
  endif()
  if(expected_status EQUAL 2 AND NOT stdout STREQUAL "")
    message(FATAL_ERROR "corvane-inspect ${arguments}: refused arguments but still reported:\n${stdout}")
  endif()
endforeach()
