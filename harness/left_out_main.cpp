// The stand-in for a program that its build left out for want of a package: it says so in
// one line on standard error, with the command that installs the package, and exits 1,
// whatever its arguments. The line is fixed when the build is configured
// (cmake/left_out.cmake).

#include <cstdio>

#include "left_out.h"

int main() {
    std::fputs(SORTBENCH_LEFT_OUT "\n", stderr);
    return 1;
}
