# Runs the sortbench binary given as SORTBENCH and checks one CASE:
#   plain          no arguments: exactly the five report lines, in order, and exit 0;
#   with-arguments the same with arguments that must be ignored;
#   full-output    standard output on /dev/full: one line on standard error, exit non-zero.
# EMULATOR, when set, runs the program: its words joined with '|'.

string(REPLACE "|" ";" emulator "${EMULATOR}")

set(line "[0-9]+\\.[0-9] seconds\n")
set(report "^Bubble sort took ${line}Select sort took ${line}Insert sort took ${line}Shell sort took ${line}Quick sort took ${line}$")

if(CASE STREQUAL "plain" OR CASE STREQUAL "with-arguments")
  set(arguments "")
  if(CASE STREQUAL "with-arguments")
    set(arguments --help x -v)
  endif()
  execute_process(COMMAND ${emulator} "${SORTBENCH}" ${arguments}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0; stderr: ${err}")
  endif()
  if(NOT out MATCHES "${report}")
    message(FATAL_ERROR "unexpected report:\n${out}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "unexpected standard error: ${err}")
  endif()
elseif(CASE STREQUAL "full-output")
  if(NOT EXISTS /dev/full)
    message(FATAL_ERROR "/dev/full is missing")
  endif()
  execute_process(COMMAND ${emulator} "${SORTBENCH}"
    RESULT_VARIABLE status OUTPUT_FILE /dev/full ERROR_VARIABLE err)
  # A number other than 0: an exit, not a crash (which CMake reports as text).
  if(NOT status MATCHES "^[0-9]+$" OR status STREQUAL "0")
    message(FATAL_ERROR "exit status '${status}', expected a non-zero exit")
  endif()
  if(NOT err MATCHES "^sortbench: [^\n]+\n$")
    message(FATAL_ERROR "expected one line on standard error, got: '${err}'")
  endif()
else()
  message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
