cmake_policy(VERSION 3.25)
# Installs the build in BUILD_DIR under PREFIX (emptied first) and runs the installed
# sortbench (through EMULATOR, words joined with '|', when set): the install must put the
# program, and every other program of the build (BUILD_DIR/sortbench-*) but the stand-ins
# of those it left out (STAND_INS, joined with '|'), in PREFIX/bin, and no stand-in, and
# sortbench must work from there.

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "cmake --install failed (${status}): ${err}")
endif()
file(GLOB programs LIST_DIRECTORIES false RELATIVE "${BUILD_DIR}" "${BUILD_DIR}/sortbench-*${EXECUTABLE_SUFFIX}")
# The matrix's module and its link recipe lie beside the programs, and are loaded or linked
# again by the harness, not installed.
list(FILTER programs EXCLUDE REGEX "\\.(so|dll|link)$")
string(REPLACE "|" ";" stand_ins "${STAND_INS}")
foreach(name IN LISTS programs)
  string(LENGTH "${name}" length)
  string(LENGTH "${EXECUTABLE_SUFFIX}" suffix_length)
  math(EXPR length "${length} - ${suffix_length}")
  string(SUBSTRING "${name}" 0 ${length} stem)
  if(stem IN_LIST stand_ins)
    if(EXISTS "${PREFIX}/bin/${name}")
      message(FATAL_ERROR "${name} is the stand-in of a program this build left out, and was installed")
    endif()
  elseif(NOT EXISTS "${PREFIX}/bin/${name}")
    message(FATAL_ERROR "${name} was built and not installed in ${PREFIX}/bin; the install said:\n${out}")
  endif()
endforeach()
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
