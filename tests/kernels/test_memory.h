// Pixel memory for the kernel tests: a host buffer-procedure table over the C heap that counts
// live blocks and can be told to refuse an allocation, so out-of-memory paths and leaks show.
#pragma once

#include <cstdint>

#include "shell/pixel_buffer.h"

namespace test_memory {

// Installs the counting procedures (call in each test's set-up) and clears the failure plan.
void Install();
// Number of blocks allocated and not yet freed.
int LiveBlocks();
// The allocation after `successes` more successful ones fails (-1: none fails).
void FailAfter(int successes);
// Allocations made since Install.
int Allocations();

// A new owned buffer filled from a function of (x, y); aborts the test program on failure.
PixelBuffer* NewPlane(const Rect32& r, int planes, int bytesPerChannel);

}  // namespace test_memory
