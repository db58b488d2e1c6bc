# Configures and builds just the installer in BINARY_DIR with the identity
# options in IDENTITY and the compiler or toolchain settings in BUILD_OPTIONS
# (lists of -D settings). Release without debug information: it only has to run.
foreach(step IN ITEMS configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
        ${BUILD_OPTIONS} -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=OFF ${IDENTITY})
  else()
    set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} --target corvane)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} of ${BINARY_DIR} failed (${result})")
  endif()
endforeach()
