# Installs the build in BUILD_DIR under PREFIX (emptied first) and runs the installed
# sortbench (through EMULATOR, words joined with '|', when set): the install must put the
# program in PREFIX/bin, and it must work from there.

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (${status}): ${err}")
endif()
set(program "${PREFIX}/bin/sortbench${EXECUTABLE_SUFFIX}")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "${program} was not installed; the install said:\n${out}")
endif()
execute_process(COMMAND ${emulator} "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE out)
string(REGEX MATCHALL "sort took [0-9]+\\.[0-9] seconds" lines "${out}")
list(LENGTH lines count)
if(NOT status STREQUAL "0" OR NOT count EQUAL 5)
  message(FATAL_ERROR "the installed program exited ${status} and printed:\n${out}")
endif()
