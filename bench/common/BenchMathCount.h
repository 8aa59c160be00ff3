// Counts the calls of the C library's exp, sin and cos (double and float
// forms, sincos too) that a benchmark program's own code and the engine's
// libraries make: the program links with the linker wrapping those symbols
// (ring_bench's link options in bench/CMakeLists.txt), every call goes through a
// counter to the real function. Calls from inside shared libraries are not
// seen, nor calls the compiler folded into constants.
#pragma once

#include "core/ZeTypes.h"

u64 benchMathCalls();
