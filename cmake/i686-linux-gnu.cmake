# Cross-compiles for 32-bit x86 Linux with Debian's g++-i686-linux-gnu, or with the clang++
# that a preset names (as CMAKE_CXX_COMPILER), given --target=i686-linux-gnu; both take the
# target's C and C++ libraries from the cross toolchain under /usr/i686-linux-gnu.
#
# Whether the programs run natively is tried, not assumed (cmake/kernel-runs-i386.sh runs
# a tiny 32-bit program): where the kernel runs 32-bit x86 programs, the tests run
# natively; elsewhere under qemu-i386, which interprets them in user space. Either way the
# programs are linked statically, so that they need no 32-bit libraries on the host.
#
# SORTBENCH_I686_SHARED (the 32-bit presets of the compiler matrix) links dynamically
# instead, so that the matrix's harness can load the modules that each compiler builds:
# the programs then need Debian's i386 C and C++ libraries (libstdc++6:i386) on the host,
# and run natively only.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SORTBENCH_TARGET_ROOT /usr/i686-linux-gnu)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SORTBENCH_I686_SHARED)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
elseif(CMAKE_CXX_COMPILER MATCHES "clang")
  set(CMAKE_CXX_COMPILER_TARGET i686-linux-gnu)
endif()

# Libraries and packages come from the target's root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${SORTBENCH_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/kernel-runs-i386.sh
  OUTPUT_VARIABLE kernel_says OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE kernel_runs_i386)
if(kernel_runs_i386 EQUAL 0)
  set(SORTBENCH_TARGET_RUNS "natively: this kernel runs 32-bit x86 programs")
endif()
if(SORTBENCH_I686_SHARED)
  if(NOT kernel_runs_i386 EQUAL 0)
    set(SORTBENCH_TARGET_CANNOT_RUN "${kernel_says}")
  endif()
else()
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  if(NOT kernel_runs_i386 EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
    # Debian 12's qemu-i386 (7.2) never returns from pthread_create, so the tests that
    # start a thread are skipped under it.
    set(SORTBENCH_EMULATOR_STARTS_NO_THREADS ON)
    set(SORTBENCH_TARGET_RUNS "under qemu-i386: ${kernel_says}")
  endif()
endif()
