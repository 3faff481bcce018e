# Cross-builds for 32-bit Windows, the effect's own platform, with MinGW-w64. The -posix
# compilers: the win32 thread model has no std::mutex or std::thread. Everything links
# statically, so that the plug-in and the test programs need nothing but the system's DLLs.
# CTest runs the test programs under Wine, through scripts/wine-run, which runs a program again
# when Wine itself dies by a signal.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(INKRIDGE_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${INKRIDGE_MINGW_TRIPLE}-gcc-posix)  # GoogleTest's project enables C
set(CMAKE_CXX_COMPILER ${INKRIDGE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_OBJDUMP ${INKRIDGE_MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${INKRIDGE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

find_program(INKRIDGE_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run ${INKRIDGE_WINE})
