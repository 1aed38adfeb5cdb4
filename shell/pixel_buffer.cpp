/*
 * Builds, attaches and frees the headers that address image samples by absolute coordinates.
 * AllocRowTable makes the biased table and FillRowTable points its rows into a data block; the
 * creating calls run them in that order and undo earlier allocations when a later one fails. The
 * first row pointer is also the record of where the block starts, so rect, planes and
 * bytesPerChannel must stay unchanged until the block is freed. Attached headers are let go with
 * FreeRowTable, since FreeBufferData would free someone else's data.
 */
#include "pixel_buffer.h"

#include <algorithm>
#include <cstring>

#include "pixel_memory.h"

namespace {

int64_t PixelBytes(const PixelBuffer* b)
{
    return static_cast<int64_t>(b->planes) * b->bytesPerChannel;
}

// The table as allocated (rows is stored biased by -top).
uint8_t** TableBase(const PixelBuffer* b)
{
    return b->rows + b->rect.top;
}

}  // namespace

// The pointer is shifted so that absolute row numbers index the table: with top 5, rows is table -
// 5 and rows[5] is table[0]. rect must be set first; a table already in rows is overwritten, not
// freed.
int16_t AllocRowTable(PixelBuffer* header)
{
    // At least one entry, so that rows[top] exists even for an empty buffer and its data
    // block can always be found again.
    int64_t entries = std::max<int64_t>(RectHeight(&header->rect), 1);
    void* table = nullptr;
    int16_t code = BufferNew(&table, entries * static_cast<int64_t>(sizeof(uint8_t*)));
    if (code != 0) {
        header->rows = nullptr;
        return code;
    }
    // Host procedures need not return zeroed memory, and a null rows[top] is how FreeBufferData
    // tells that there is no data block.
    std::memset(table, 0, static_cast<size_t>(entries * sizeof(uint8_t*)));
    header->rows = static_cast<uint8_t**>(table) - header->rect.top;
    return 0;
}

// With left 10, 3 planes and 1 byte per channel, rows[top] is data - 30, so PixelAt(10, top) lands
// on data. rows[top] is written even for a zero height, which the table's minimum of one entry
// allows.
void FillRowTable(PixelBuffer* header, void* data, int64_t rowBytes)
{
    uint8_t* row = static_cast<uint8_t*>(data) - header->rect.left * PixelBytes(header);
    header->rows[header->rect.top] = row;
    for (int32_t y = header->rect.top + 1; y < header->rect.bottom; ++y) {
        row += rowBytes;
        header->rows[y] = row;
    }
}

int16_t FreeRowTable(PixelBuffer* header)
{
    if (header->rows) {
        BufferFree(TableBase(header));
        header->rows = nullptr;
    }
    return 0;
}

int16_t InitBuffer(PixelBuffer* header, const Rect32* rect, int16_t planes, int16_t bytesPerChannel)
{
    header->rect = *rect;
    header->planes = planes;
    header->bytesPerChannel = bytesPerChannel;
    header->rows = nullptr;
    int16_t code = AllocRowTable(header);
    if (code != 0)
        return code;
    // Negative extents count as 0; otherwise -4 by -3 would multiply to a positive 12 pixels.
    int64_t width = std::max<int32_t>(RectWidth(rect), 0);
    int64_t height = std::max<int32_t>(RectHeight(rect), 0);
    int64_t stride = width * PixelBytes(header);
    void* data = nullptr;
    code = BufferNew(&data, stride * height);
    if (code != 0) {
        FreeRowTable(header);
        return code;
    }
    FillRowTable(header, data, stride);
    return 0;
}

int16_t NewBuffer(PixelBuffer** header, const Rect32* rect, int16_t planes, int16_t bytesPerChannel)
{
    void* block = nullptr;
    *header = nullptr;
    int16_t code = BufferNew(&block, sizeof(PixelBuffer));
    if (code != 0)
        return code;
    auto* b = static_cast<PixelBuffer*>(block);
    code = InitBuffer(b, rect, planes, bytesPerChannel);
    if (code != 0) {
        BufferFree(block);
        return code;
    }
    *header = b;
    return 0;
}

void ResetBuffer(PixelBuffer* header, int16_t planes, int16_t bytesPerChannel)
{
    header->rect = Rect32 {0, 0, 0, 0};
    header->planes = planes;
    header->bytesPerChannel = bytesPerChannel;
    header->rows = nullptr;
}

int16_t AttachBuffer(PixelBuffer* header, const Rect32* rect, void* data, int32_t rowBytes)
{
    if (header->rows && RectHeight(&header->rect) == RectHeight(rect) && RectHeight(rect) > 0) {
        // The table's start must be found while rect.top still has the old value. Moving from top
        // 0 to top 64 keeps the same entries and only sets rows to base - 64.
        uint8_t** base = TableBase(header);
        header->rect = *rect;
        header->rows = base - rect->top;
    } else {
        // Freed before rect changes, because FreeRowTable needs the old top. If the new allocation
        // fails, rows is null.
        FreeRowTable(header);
        header->rect = *rect;
        int16_t code = AllocRowTable(header);
        if (code != 0)
            return code;
    }
    FillRowTable(header, data, rowBytes);
    return 0;
}

void FreeBufferData(PixelBuffer* header)
{
    if (!header->rows)
        return;
    uint8_t* row = header->rows[header->rect.top];
    // Adding the left bias back gives the pointer BufferNew returned, for owned and constant
    // buffers alike.
    if (row)
        BufferFree(row + header->rect.left * PixelBytes(header));
    header->rows[header->rect.top] = nullptr;
    FreeRowTable(header);
}

void DeleteBuffer(PixelBuffer* header)
{
    if (!header)
        return;
    FreeBufferData(header);
    BufferFree(header);
}

int16_t NewConstantBuffer(PixelBuffer** header, const Rect32* rect, uint8_t value)
{
    *header = nullptr;
    void* block = nullptr;
    int16_t code = BufferNew(&block, sizeof(PixelBuffer));
    if (code != 0)
        return code;
    auto* b = static_cast<PixelBuffer*>(block);
    b->rect = *rect;
    b->planes = 1;
    b->bytesPerChannel = 1;
    b->rows = nullptr;
    code = AllocRowTable(b);
    if (code != 0) {
        BufferFree(block);
        return code;
    }
    int64_t width = std::max<int32_t>(RectWidth(rect), 0);
    void* data = nullptr;
    code = BufferNew(&data, width);
    if (code != 0) {
        FreeRowTable(b);
        BufferFree(block);
        return code;
    }
    std::memset(data, value, static_cast<size_t>(width));
    // A stride of 0 leaves every row pointer on the same data, so writing to one row would change
    // them all.
    FillRowTable(b, data, 0);
    *header = b;
    return 0;
}

int16_t NewAlphaBuffer(PixelBuffer** header, const Rect32* rect, const PixelBuffer* source)
{
    int16_t code = NewBuffer(header, rect, 1, source->bytesPerChannel);
    if (code != 0)
        return code;
    PixelBuffer* b = *header;
    const int32_t bpc = source->bytesPerChannel;
    if (RectIsEmpty(rect) || RectWidth(rect) <= 0 || RectHeight(rect) <= 0)
        return 0;
    Rect32 common;
    IntersectRect32(rect, &source->rect, &common);
    // Without overlap the common part shrinks to a point at the top left, so every row below
    // counts as outside and is cleared whole.
    if (RectIsEmpty(&common) || RectWidth(&common) <= 0 || RectHeight(&common) <= 0)
        common = Rect32 {rect->top, rect->left, rect->top, rect->left};
    // 0 where the source does not reach: the rows above and below it and each row's ends.
    const size_t rowBytes = static_cast<size_t>(BufferRowBytes(b));
    const size_t leftBytes = static_cast<size_t>(common.left - rect->left) * bpc;
    const size_t rightBytes = static_cast<size_t>(rect->right - common.right) * bpc;
    for (int32_t y = rect->top; y < rect->bottom; ++y) {
        uint8_t* d = PixelAt(b, rect->left, y);
        if (y < common.top || y >= common.bottom) {
            std::memset(d, 0, rowBytes);
            continue;
        }
        std::memset(d, 0, leftBytes);
        std::memset(PixelAt(b, common.right, y), 0, rightBytes);
    }
    const int64_t step = PixelBytes(source);
    // Offset of the last channel inside a pixel: 4 one-byte planes give last 3 and step 4, so
    // bytes 3, 7, 11 and so on are taken.
    const int64_t last = static_cast<int64_t>(source->planes - 1) * bpc;
    const size_t commonBytes = static_cast<size_t>(RectWidth(&common)) * bpc;
    for (int32_t y = common.top; y < common.bottom; ++y) {
        const uint8_t* s = PixelAt(source, common.left, y) + last;
        uint8_t* d = PixelAt(b, common.left, y);
        if (step == bpc) {
            std::memcpy(d, s, commonBytes);  // one plane: the row itself
        } else if (bpc == 1) {
            for (int32_t x = common.left; x < common.right; ++x, s += step)
                *d++ = *s;
        } else {
            for (int32_t x = common.left; x < common.right; ++x, s += step, d += bpc)
                std::memcpy(d, s, static_cast<size_t>(bpc));
        }
    }
    return 0;
}

void CopyBuffer(const PixelBuffer* source, PixelBuffer* dest)
{
    Rect32 common;
    IntersectRect32(&source->rect, &dest->rect, &common);
    if (RectIsEmpty(&common))
        return;
    // Channels of dest beyond the shared count keep their values: from 3 planes to 4, the fourth
    // is untouched.
    const int32_t n = std::min(source->planes, dest->planes);
    const int32_t ss = source->planes;
    const int32_t ds = dest->planes;
    const size_t width = static_cast<size_t>(RectWidth(&common));
    for (int32_t y = common.top; y < common.bottom; ++y) {
        const uint8_t* s = PixelAt(source, common.left, y);
        uint8_t* d = PixelAt(dest, common.left, y);
        if (ss == ds) {
            std::memcpy(d, s, width * static_cast<size_t>(ss));
            continue;
        }
        for (size_t x = 0; x < width; ++x, s += ss, d += ds)
            for (int32_t c = 0; c < n; ++c)
                d[c] = s[c];
    }
}
