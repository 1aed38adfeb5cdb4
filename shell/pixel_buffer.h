// PixelBuffer: every image area inside a module, the host's tiles and the effects' own planes,
// seen through one header: a rectangle in absolute image coordinates, an interleaved channel
// count, a channel width and a row table addressed by absolute row number.
//
// The sample (x, y, c) lies at rows[y] + (x * planes + c) * bytesPerChannel for x in
// [left, right), y in [top, bottom): the table is stored biased by -top and each row pointer
// by -left * planes * bytesPerChannel, so callers index with image coordinates.
//
// Three kinds share the header: owned (one data block of their own, rows contiguous),
// attached (rows pointing into someone else's data, e.g. the host's inData) and constant
// (every row the same single row of data). All memory comes from BufferNew.
#pragma once

#include <cstdint>

#include "rect32.h"

struct PixelBuffer {
    Rect32 rect;
    int16_t planes;
    int16_t bytesPerChannel;  // 1: bytes, 4: single-precision floats
    uint8_t** rows;           // biased: rows[y] valid for y in [rect.top, rect.bottom)
};

// Address of column x, channel 0 of row y.
inline uint8_t* PixelAt(const PixelBuffer* b, int32_t x, int32_t y)
{
    return b->rows[y] + static_cast<int64_t>(x) * b->planes * b->bytesPerChannel;
}
inline float* FloatPixelAt(const PixelBuffer* b, int32_t x, int32_t y)
{
    return reinterpret_cast<float*>(PixelAt(b, x, y));
}
// Bytes of one row of the buffer's rectangle.
inline int64_t BufferRowBytes(const PixelBuffer* b)
{
    return static_cast<int64_t>(RectWidth(&b->rect)) * b->planes * b->bytesPerChannel;
}

// Codes: 0, or -108 when an allocation failed (nothing the failing call allocated is kept).

// A new header (itself a BufferNew block) with its own data; release with DeleteBuffer.
// On failure *header is left null.
int16_t NewBuffer(PixelBuffer** header, const Rect32* rect, int16_t planes, int16_t bytesPerChannel);
// Sets up an existing header with its own row table and data block (rows contiguous).
int16_t InitBuffer(PixelBuffer* header, const Rect32* rect, int16_t planes, int16_t bytesPerChannel);
// rect := all zero, planes and width set, no row table. Allocates nothing.
void ResetBuffer(PixelBuffer* header, int16_t planes, int16_t bytesPerChannel);
// Points the header at someone else's data with the given row stride. A row table of the
// same height is re-biased and reused; otherwise it is replaced. Planes and width stay.
int16_t AttachBuffer(PixelBuffer* header, const Rect32* rect, void* data, int32_t rowBytes);
// A row table of (bottom - top) entries, stored biased by -top.
int16_t AllocRowTable(PixelBuffer* header);
// rows[top] := data biased by -left; each following row rowBytes further.
void FillRowTable(PixelBuffer* header, void* data, int64_t rowBytes);
// Frees the row table (detaches an attached buffer); rect and planes stay.
int16_t FreeRowTable(PixelBuffer* header);
// Frees the owned data block and the row table.
void FreeBufferData(PixelBuffer* header);
// FreeBufferData, then the header itself. Null is ignored.
void DeleteBuffer(PixelBuffer* header);
// A new one-plane byte buffer over rect whose every row is the same row of `value`.
int16_t NewConstantBuffer(PixelBuffer** header, const Rect32* rect, uint8_t value);
// A new one-plane buffer over rect holding the source's last channel, 0 outside the source.
int16_t NewAlphaBuffer(PixelBuffer** header, const Rect32* rect, const PixelBuffer* source);
// Over the intersection of the rectangles, copies min(planes) channel bytes per pixel.
void CopyBuffer(const PixelBuffer* source, PixelBuffer* dest);
