# Fails unless the Windows plug-in exports c4d_main and nothing else, and imports only DLLs
# that every Windows has (a statically linked MinGW build needs KERNEL32 and msvcrt): a
# compiler runtime DLL would not be on a user's machine.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PLUGIN} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PLUGIN}")
endif()

set(system_dlls kernel32.dll msvcrt.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" import_lines "${headers}")
set(foreign "")
foreach(line IN LISTS import_lines)
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  list(JOIN foreign ", " foreign)
  message(FATAL_ERROR "the plug-in imports DLLs that are not the system's: ${foreign}")
endif()

# An export without a name counts too: the address table holds every export.
set(addresses 0)
if(headers MATCHES "Number in:[ \t\n]+Export Address Table[ \t]+([0-9a-fA-F]+)")
  math(EXPR addresses "0x${CMAKE_MATCH_1}")
endif()
set(exported "")
if(headers MATCHES "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[ *[0-9]+\\] [^\n]+\n)+)")
  # Brackets would upset CMake's lists: the ordinals go before the lines are split.
  string(REGEX REPLACE "[ \t]+\\[ *[0-9]+\\] " "" names "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "[^\n]+" exported "${names}")
endif()
if(NOT exported STREQUAL "c4d_main" OR NOT addresses EQUAL 1)
  list(JOIN exported ", " exported)
  message(FATAL_ERROR "the plug-in exports ${addresses} entries: ${exported}")
endif()
