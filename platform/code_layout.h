#pragma once

// Code layouts: one link of the same objects, with its code placed elsewhere. A layout is
// drawn from its seed: a pad of 16 to 4096 bytes (a multiple of 16) linked before the code,
// which moves it within a page, and, where lld is installed, the objects' sections shuffled
// by the same seed (--shuffle-sections), which moves every function compiled into a section
// of its own (-ffunction-sections) among the others. The code is the same bytes in every
// layout; only where it lies changes. One binary is one sample of where its code lies, so a
// verdict on code that is timed in one layout is a verdict on that layout:
// sortbench-own compare and the compiler matrix time their builds in many.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The pad's size for the layout's seed.
std::size_t layoutPadBytes(unsigned seed);

// The assembly source of the layout's pad: a section of its own that the link places with
// the code, filled with int3, and a note that the pad needs no executable stack, so that a
// linker that reads no such note as "executable" does not make the library ask for one.
std::string layoutPadAssembly(unsigned seed);

// The linker that shuffles sections (ld.lld), where one is on PATH; empty otherwise, where a
// layout moves by its pad alone.
std::string sectionShuffler();

// The driver's flags that link with lld and shuffle the sections by the seed, one thread a
// link (a small library links faster alone, and several links may run at once). Empty where
// no linker shuffles.
std::vector<std::string> shuffleFlags(unsigned seed);

}  // namespace platform
