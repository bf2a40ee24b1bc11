# Runs the sortbench binary given as SORTBENCH and checks one CASE:
#   plain           no arguments: exactly the five report lines, in order, and exit 0;
#   with-arguments  the same with arguments that must be ignored;
#   full-output     standard output on /dev/full: one line on standard error, exit 1;
#   closed-output   standard output closed: one line on standard error, exit 1.
# EMULATOR, when set, runs the program: its words joined with '|'. TARGET_SYSTEM is the
# system the program was built for. A Windows console program ends every line in CR LF,
# and every other one in LF alone.

string(REPLACE "|" ";" emulator "${EMULATOR}")
if(TARGET_SYSTEM STREQUAL "Windows")
  set(newline "\r\n")
else()
  set(newline "\n")
endif()
set(line "[0-9]+\\.[0-9] seconds${newline}")
set(report "^Bubble sort took ${line}Select sort took ${line}Insert sort took ${line}Shell sort took ${line}Quick sort took ${line}$")

# An exit, not a crash (which CMake reports as text), with the status 1 and one line.
function(expect_write_failure status err)
  if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status '${status}', expected 1")
  endif()
  if(NOT err MATCHES "^sortbench: cannot write to standard output: [^\r\n]+${newline}$")
    message(FATAL_ERROR "expected one line on standard error, got: '${err}'")
  endif()
endfunction()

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
  if(TARGET_SYSTEM STREQUAL "Windows")
    # Reported to CTest as skipped (SKIP_REGULAR_EXPRESSION).
    message("SKIPPED: Windows has no /dev/full; closed-output covers a standard output "
            "that cannot be written")
    return()
  endif()
  if(NOT EXISTS /dev/full)
    message(FATAL_ERROR "/dev/full is missing")
  endif()
  execute_process(COMMAND ${emulator} "${SORTBENCH}"
    RESULT_VARIABLE status OUTPUT_FILE /dev/full ERROR_VARIABLE err)
  expect_write_failure("${status}" "${err}")
elseif(CASE STREQUAL "closed-output")
  # A shell closes the program's standard output: on Windows the program then holds an
  # invalid standard output handle.
  execute_process(COMMAND sh -c "exec \"$@\" >&-" sh ${emulator} "${SORTBENCH}"
    RESULT_VARIABLE status ERROR_VARIABLE err)
  expect_write_failure("${status}" "${err}")
else()
  message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
