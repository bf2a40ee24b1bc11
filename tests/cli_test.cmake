# Runs the sortbench binary given as SORTBENCH and checks one CASE:
#   plain           no arguments: exactly the five report lines, in order, and exit 0;
#   with-arguments  the same with arguments that must be ignored;
#   full-output     standard output on /dev/full: one line on standard error, exit 1;
#   closed-output   standard output closed: one line on standard error, exit 1.
# EMULATOR, when set, runs the program: its words joined with '|'. TARGET_SYSTEM is the
# system the program was built for. A Windows console program ends every report line in
# CR LF, and every other one in LF alone; CMake's text reads turn CR LF into LF, so the
# line ends are checked on the bytes.

string(REPLACE "|" ";" emulator "${EMULATOR}")
set(line "[0-9]+\\.[0-9] seconds\n")
set(report "^Bubble sort took ${line}Select sort took ${line}Insert sort took ${line}Shell sort took ${line}Quick sort took ${line}$")

# An exit, not a crash (which CMake reports as text), with the status 1 and one line.
function(expect_write_failure status err)
  if(NOT status STREQUAL "1")
    message(FATAL_ERROR "exit status '${status}', expected 1")
  endif()
  if(NOT err MATCHES "^sortbench: cannot write to standard output: [^\r\n]+\r?\n$")
    message(FATAL_ERROR "expected one line on standard error, got: '${err}'")
  endif()
endfunction()

if(CASE STREQUAL "plain" OR CASE STREQUAL "with-arguments")
  set(arguments "")
  if(CASE STREQUAL "with-arguments")
    set(arguments --help x -v)
  endif()
  set(report_file "${CMAKE_CURRENT_BINARY_DIR}/cli-${CASE}.out")
  execute_process(COMMAND ${emulator} "${SORTBENCH}" ${arguments}
    RESULT_VARIABLE status OUTPUT_FILE "${report_file}" ERROR_VARIABLE err)
  file(READ "${report_file}" out)
  file(READ "${report_file}" bytes HEX)
  file(REMOVE "${report_file}")
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "exit status ${status}, expected 0; stderr: ${err}")
  endif()
  if(NOT out MATCHES "${report}")
    message(FATAL_ERROR "unexpected report:\n${out}")
  endif()
  # Every LF after a CR on Windows, and no CR elsewhere.
  string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${bytes}")
  set(previous "")
  set(crlf 0)
  foreach(byte IN LISTS bytes)
    if(byte STREQUAL "0a" AND previous STREQUAL "0d")
      math(EXPR crlf "${crlf} + 1")
    elseif((byte STREQUAL "0a" AND TARGET_SYSTEM STREQUAL "Windows") OR
           (byte STREQUAL "0d" AND NOT TARGET_SYSTEM STREQUAL "Windows"))
      message(FATAL_ERROR "a report line does not end as a ${TARGET_SYSTEM} program's should")
    endif()
    set(previous "${byte}")
  endforeach()
  if(TARGET_SYSTEM STREQUAL "Windows" AND NOT crlf EQUAL 5)
    message(FATAL_ERROR "${crlf} report lines end in CR LF, not 5")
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
