# Flags for the project's own targets. The same frame must give the same bytes on every build:
# no fused multiply-add behind the code's back, no fast-math, and SSE2 arithmetic on 32-bit x86
# instead of the x87 unit's extended precision.
function(inkridge_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math)
  # GCC 12 at -O3 reports overlapping copies inside std::string's own `"literal" + string`
  # (GCC bug 105329), which would stop Release builds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86|i.86|AMD64|amd64")
    target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
  endif()
endfunction()
