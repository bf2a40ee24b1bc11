# Cross-compiles for 32-bit Windows with Debian's mingw-w64, C and C++ runtimes linked
# statically. The tests run under 32-bit wine (Debian's wine32, from the i386
# architecture): natively where the kernel runs 32-bit x86 programs, which is tried, not
# assumed (cmake/kernel-runs-i386.sh), and on qemu-i386 where cmake/i386-emulation.sh has
# set up user-mode emulation; elsewhere the build is checked and one skipped test says why
# nothing ran.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(SORTBENCH_TARGET_ROOT /usr/i686-w64-mingw32)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH ${SORTBENCH_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/i386-emulation.sh status
  OUTPUT_VARIABLE i386_says ERROR_VARIABLE i386_says OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE i386_runs)
string(REPLACE "i386-emulation: " "" i386_says "${i386_says}")
if(NOT i386_runs EQUAL 0)
  set(SORTBENCH_TARGET_CANNOT_RUN
      "32-bit wine needs 32-bit x86 programs to run, and ${i386_says} (as root, cmake/i386-emulation.sh start runs them under emulation)")
elseif(NOT EXISTS /usr/lib/wine/wine)
  set(SORTBENCH_TARGET_CANNOT_RUN
      "32-bit x86 programs run here (${i386_says}), but wine32 is missing (scripts/require-packages.sh --install wine32:i386 installs it)")
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --32)
  set(SORTBENCH_TARGET_RUNS "under 32-bit wine, 32-bit x86 programs running ${i386_says}")
endif()
