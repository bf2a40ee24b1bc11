# Cross-compiles for 32-bit x86 Linux with Debian's g++-i686-linux-gnu; the tests run under
# qemu-i386, which interprets the 32-bit programs, so the kernel needs no 32-bit support,
# and finds the target's C and C++ libraries under the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SORTBENCH_TARGET_ROOT /usr/i686-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386 -L ${SORTBENCH_TARGET_ROOT})
# Debian 12's qemu-i386 (7.2) never returns from pthread_create, so the tests that start a
# thread are skipped under it.
set(SORTBENCH_EMULATOR_STARTS_NO_THREADS ON)

# Libraries and packages come from the target's root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${SORTBENCH_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
