# Installs the build into a fresh prefix and checks that the installed program, which finds the
# installed plug-in on its own, draws the very pictures the build tree's program draws (the
# demo scene and a G-buffer) and describes the settings as it does.
# Usage: cmake -DBUILD_DIR=... -DBUILD_PROGRAM=... -DPREFIX=... -DGBUFFER=... -DVERSION=...
#        -P install_test.cmake

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}):\n${output}")
  endif()
  set(last_output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
foreach(installed bin/inkridge lib/inkridge/inkridge_effect.so lib/inkridge/inkridge_pictures.so
        lib/inkridge/res/inkridge.res share/man/man1/inkridge.1.gz)
  if(NOT EXISTS ${PREFIX}/${installed})
    message(FATAL_ERROR "the installation has no ${installed}")
  endif()
endforeach()

set(program ${PREFIX}/bin/inkridge)
run(${program} --version)
if(NOT last_output STREQUAL "inkridge ${VERSION}\n")
  message(FATAL_ERROR "inkridge --version printed \"${last_output}\"")
endif()

# The add-on builds its settings from the description, which the installed program reads from
# the installed plug-in's resource.
run(${program} settings --describe)
set(installed_description "${last_output}")
run(${BUILD_PROGRAM} settings --describe)
if(NOT last_output STREQUAL installed_description)
  message(FATAL_ERROR "the installed program describes the settings otherwise:\n${installed_description}")
endif()

set(pictures ${PREFIX}/pictures)
file(MAKE_DIRECTORY ${pictures})
foreach(case demo gbuffer)
  if(case STREQUAL "demo")
    set(arguments --size 160x120)
  else()
    set(arguments ${GBUFFER})
  endif()
  run(${program} render -q ${arguments} -o ${pictures}/${case}_installed.png)
  run(${BUILD_PROGRAM} render -q ${arguments} -o ${pictures}/${case}_build.png)
  run(${CMAKE_COMMAND} -E compare_files ${pictures}/${case}_installed.png
      ${pictures}/${case}_build.png)
endforeach()
file(REMOVE_RECURSE ${PREFIX})
