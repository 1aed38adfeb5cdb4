// Scoped holders for the shell's memory, so that each block has one owner and an error path
// is a single return: blocks of BufferNew and pixel buffers of NewBuffer go back when their
// holder goes.
#pragma once

#include <memory>

#include "pixel_buffer.h"
#include "pixel_memory.h"

struct BufferBlockFree {
    void operator()(void* block) const { BufferFree(block); }
};
// A block of BufferNew seen as T.
template <typename T> using ScopedBlock = std::unique_ptr<T, BufferBlockFree>;

struct PixelBufferDelete {
    void operator()(PixelBuffer* buffer) const { DeleteBuffer(buffer); }
};
using ScopedPixelBuffer = std::unique_ptr<PixelBuffer, PixelBufferDelete>;
