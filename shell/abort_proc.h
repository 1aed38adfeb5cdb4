// The host's abort and progress procedures, as kernels and effects are handed them.
#pragma once

#include <cstdint>

using AbortProc = uint8_t (*)();  // non-zero: stop
using ProgressProc = void (*)(int32_t done, int32_t total);
