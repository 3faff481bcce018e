# Writes the manual page inkridge.1 from the program's own help texts, so that the page and
# `inkridge --help` cannot drift apart: the program's help, then each command's help.
# Usage: cmake -DPROGRAM=path/to/inkridge -DVERSION=x.y -DOUTPUT=inkridge.1.gz -P ManPage.cmake

function(run_help output_variable)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${status})")
  endif()
  set(${output_variable} "${text}" PARENT_SCOPE)
endfunction()

# Help text as literal roff lines: backslashes escaped, and no line read as a request.
function(as_roff output_variable text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${output_variable} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()

run_help(overview)
# The first line reads "Inkridge: what it does".
string(REGEX MATCH "^[^\n]*" title "${overview}")
string(REGEX REPLACE "^[^:]*: *" "" summary "${title}")
string(REGEX MATCH "\nSubcommands:\n.*" command_lines "${overview}")
string(REGEX MATCHALL "\n  [a-z]+ " commands "${command_lines}")

as_roff(overview_roff "${overview}")
set(page ".TH INKRIDGE 1 \"\" \"inkridge ${VERSION}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\ninkridge \\- ${summary}\n")
string(APPEND page ".SH SYNOPSIS\n.B inkridge\n.I COMMAND\n[\\fIOPTIONS\\fR]\n")
string(APPEND page ".br\n.B inkridge \\-\\-version\n")
string(APPEND page ".SH DESCRIPTION\n${overview_roff}")
string(APPEND page ".SH COMMANDS\n")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  run_help(help ${command})
  as_roff(help_roff "${help}")
  string(APPEND page ".SS ${command}\n${help_roff}")
endforeach()
# Installed compressed, as manual pages are.
get_filename_component(folder ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
string(REGEX REPLACE "\\.gz$" "" name "${name}")
file(WRITE ${folder}/${name} "${page}")
file(ARCHIVE_CREATE OUTPUT ${OUTPUT} PATHS ${folder}/${name} FORMAT raw COMPRESSION GZip)
