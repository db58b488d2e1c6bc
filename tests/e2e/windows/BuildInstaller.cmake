# Configures and builds just corvane.exe in BINARY_DIR with the toolchain
# TOOLCHAIN and the identity options in IDENTITY (a list of -D settings). Its
# build-time tools run in the Wine prefix WINE_PREFIX, which the Windows
# build already made. Release without debug information: it only has to run.
foreach(step IN ITEMS configure build)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCORVANE_WINE_PREFIX=${WINE_PREFIX} -DCMAKE_BUILD_TYPE=Release
        -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCHMARKS=OFF ${IDENTITY})
  else()
    set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} --target corvane)
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} of ${BINARY_DIR} failed (${result})")
  endif()
endforeach()
