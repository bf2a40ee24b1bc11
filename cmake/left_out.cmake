# What a build leaves out for want of an optional package. The configure step never fails
# for one: it builds what it can, and ends with one line for each missing package that
# names every program it left out and every test it reports as skipped, with the command
# that installs the package. A program left out is replaced by a stand-in of the same name
# that says the same in one line and exits 1, so that the README's commands answer rather
# than "No such file or directory" (in a native build: a cross build's do not run so).
#
#   sortbench_package_missing(PACKAGE)         records that this build lacks PACKAGE
#   sortbench_missing(OUT PACKAGE...)           OUT: those of the PACKAGEs this build lacks
#   sortbench_left_out(NAME PACKAGE...)        records NAME as left out for the PACKAGEs
#   sortbench_program_left_out(NAME PACKAGE...) the stand-in NAME, recorded as left out
#   sortbench_skipped_for(NAME PACKAGE...)     a test NAME reported as skipped, recorded
#   sortbench_skipped_at_run_time(NAME SCRIPT) records the packages that SCRIPT's test skips
#                                              without, read from its `needs` lines
#   sortbench_say_left_out()                   the lines, once, at the end

function(sortbench_package_missing package)
  set_property(GLOBAL APPEND PROPERTY SORTBENCH_MISSING_PACKAGES ${package})
endfunction()

function(sortbench_missing out)
  get_property(lacking GLOBAL PROPERTY SORTBENCH_MISSING_PACKAGES)
  set(missing)
  foreach(package IN LISTS ARGN)
    if(package IN_LIST lacking)
      list(APPEND missing ${package})
    endif()
  endforeach()
  set(${out} ${missing} PARENT_SCOPE)
endfunction()

# The command that installs PACKAGEs, as the configure step and the stand-ins name it. A
# cross build looks for libraries among its target's alone, which the host's packages do
# not add to, so it names no command.
function(sortbench_install_command out)
  list(JOIN ARGN " " packages)
  if(CMAKE_CROSSCOMPILING)
    set(${out} "a cross build takes its libraries from the target's root, which lacks them"
        PARENT_SCOPE)
  else()
    set(${out} "sudo scripts/require-packages.sh --install ${packages}, then configure again"
        PARENT_SCOPE)
  endif()
endfunction()

function(sortbench_left_out name)
  foreach(package IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY SORTBENCH_LEFT_OUT_${package} ${name})
  endforeach()
endfunction()

function(sortbench_program_left_out name)
  set_property(GLOBAL APPEND PROPERTY SORTBENCH_PROGRAMS_LEFT_OUT ${name})
  sortbench_left_out(${name} ${ARGN})
  # A cross build's programs do not run here as a command does, so it has no stand-ins.
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  list(JOIN ARGN " and " packages)
  sortbench_install_command(install ${ARGN})
  # The stand-in is a target of another name, so that `if(TARGET name)` still tells whether
  # the program itself was built; it is never installed.
  set(line "${name}: not built, as this build was configured without ${packages} (to build it: ${install})")
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${name}.left-out)
  file(CONFIGURE OUTPUT ${folder}/left_out.h CONTENT "#define SORTBENCH_LEFT_OUT \"${line}\"\n" @ONLY)
  add_executable(${name}.left-out ${PROJECT_SOURCE_DIR}/harness/left_out_main.cpp)
  set_target_properties(${name}.left-out PROPERTIES OUTPUT_NAME ${name})
  target_include_directories(${name}.left-out PRIVATE ${folder})
  target_link_libraries(${name}.left-out PRIVATE sortbench_warnings)
  set_property(GLOBAL APPEND PROPERTY SORTBENCH_STAND_INS ${name})
endfunction()

# Defined in tests/, where sortbench_skipped_test is.
macro(sortbench_skipped_for name)
  set(_sortbench_packages ${ARGN})
  list(JOIN _sortbench_packages " and " _sortbench_packages)
  sortbench_install_command(_sortbench_install ${ARGN})
  sortbench_skipped_test(${name}
    "this build was configured without ${_sortbench_packages} (${_sortbench_install})")
  sortbench_left_out(${name} ${ARGN})
endmacro()

function(sortbench_skipped_at_run_time name script)
  file(STRINGS ${script} lines REGEX "^needs[a-z_]* ")
  foreach(line IN LISTS lines)
    # `needs PROGRAM PACKAGE`: the package is the last word.
    string(REGEX REPLACE ".* ([^ ]+)$" "\\1" package "${line}")
    sortbench_missing(missing ${package})
    if(missing)
      sortbench_left_out(${name} ${package})
    endif()
  endforeach()
endfunction()

function(sortbench_say_left_out)
  get_property(lacking GLOBAL PROPERTY SORTBENCH_MISSING_PACKAGES)
  list(REMOVE_DUPLICATES lacking)
  foreach(package IN LISTS lacking)
    get_property(names GLOBAL PROPERTY SORTBENCH_LEFT_OUT_${package})
    if(NOT names)
      continue()
    endif()
    list(REMOVE_DUPLICATES names)
    get_property(left_out_programs GLOBAL PROPERTY SORTBENCH_PROGRAMS_LEFT_OUT)
    set(programs)
    set(tests)
    foreach(name IN LISTS names)
      if(name IN_LIST left_out_programs)
        list(APPEND programs ${name})
      else()
        list(APPEND tests ${name})
      endif()
    endforeach()
    set(parts)
    if(programs)
      list(JOIN programs ", " joined)
      list(APPEND parts "not built: ${joined}")
    endif()
    if(tests)
      list(JOIN tests ", " joined)
      list(APPEND parts "tests reported as skipped: ${joined}")
    endif()
    list(JOIN parts "; " said)
    sortbench_install_command(install ${package})
    if(CMAKE_CROSSCOMPILING)
      message(STATUS "Without ${package}: ${said}: ${install}")
    else()
      message(STATUS "Without ${package}: ${said}. To add them: ${install}")
    endif()
  endforeach()
endfunction()
