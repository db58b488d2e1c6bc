# corvane-cli.exe imports only system libraries every Windows has: the C and
# C++ runtimes and the threads library are linked in, so the program runs on
# its own, and nothing asks for the SNMP manager library, a stub under Wine.
#   cmake -DOBJDUMP=... -DPROGRAM=corvane-cli.exe -P CheckImports.cmake
# With -DWINDOW=ON, for a program with a window, the system's window, drawing
# and common controls libraries too.
cmake_minimum_required(VERSION 3.25)
set(allowed ADVAPI32.dll KERNEL32.dll msvcrt.dll SETUPAPI.dll WS2_32.dll)
if(WINDOW)
  list(APPEND allowed COMCTL32.dll GDI32.dll USER32.dll)
endif()

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${headers}")
if(NOT lines)
  message(FATAL_ERROR "${PROGRAM} imports nothing at all: not the program expected")
endif()
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" library "${line}")
  if(NOT library IN_LIST allowed)
    message(SEND_ERROR "${PROGRAM} imports ${library}")
  endif()
endforeach()
