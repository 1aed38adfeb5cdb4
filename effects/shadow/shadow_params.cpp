/*
 * Turns untyped settings records into complete values within their ranges, and creates default
 * records. Each Read function measures how many bytes the record can supply and hands that to its
 * Clamped function, which lays those bytes over a copy of the defaults and then limits the fields.
 * A null, short or out-of-range record therefore still yields usable settings, and the record
 * itself is not changed. The DefaultParams functions copy the same defaults into newly allocated
 * pixel memory.
 */
#include "shadow_params.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "shell/pixel_memory.h"

namespace {

int16_t Clamp(int16_t value, ShadowFieldRange range)
{
    return std::clamp(value, range.low, range.high);
}

// Whole fields only, from a block that carries no alignment promise.
template <typename Record> Record WholeFields(const void* record, size_t available, const Record& defaults)
{
    // Starting from the defaults lets fields beyond the end of a short record keep their default
    // values.
    Record p = defaults;
    if (record == nullptr)
        return p;
    size_t bytes = std::min(available, sizeof p);
    // A short record is cut to its 4-byte head plus whole 2-byte fields, so no field mixes stored
    // and default bytes: 9 available bytes become 4 + 5 / 2 * 2 = 8, and fewer than 4 become 0.
    if (bytes < sizeof p)
        bytes = bytes < 4 ? 0 : 4 + (bytes - 4) / 2 * 2;
    std::memcpy(&p, record, bytes);
    return p;
}

// Bytes from `record` to the end of the global block it lies in, or `wanted` when it lies in
// none (a record of the effect's own, as the tests and benchmarks hand over).
size_t BytesInItsBlock(const void* record, size_t wanted)
{
    if (record == nullptr)
        return wanted;
    const HGLOBAL block = LOWORD(GlobalHandle(record));
    if (block == 0)
        return wanted;
    // This value stands if the block cannot be locked or the address falls outside it.
    size_t available = wanted;
    if (const void* base = GlobalLock(block)) {
        const auto start = reinterpret_cast<uintptr_t>(base);
        const auto at = reinterpret_cast<uintptr_t>(record);
        const uintptr_t end = start + GlobalSize(block);
        // A record 56 bytes into a 64-byte block has 8 bytes left. One exactly at the end has 0,
        // which WholeFields answers with pure defaults.
        if (at >= start && at <= end)
            available = end - at;
        // Balances the GlobalLock above, so it belongs inside the branch where the lock succeeded.
        GlobalUnlock(block);
    }
    return available;
}

template <typename Record> int16_t NewDefaultRecord(const Record& defaults, void** record, int16_t* size)
{
    void* block = nullptr;
    const int16_t code = BufferNew(&block, sizeof defaults);
    // On failure neither *record nor *size is written. On success the caller receives the block,
    // which nothing here frees.
    if (code != 0)
        return code;
    std::memcpy(block, &defaults, sizeof defaults);
    *record = block;
    *size = static_cast<int16_t>(sizeof defaults);
    return 0;
}

}  // namespace

GlowParams ClampedGlowParams(const void* record, size_t available)
{
    GlowParams p = WholeFields(record, available, kGlowDefaultRecord);
    // Limiting comes after the merge, so it covers stored and default fields alike.
    p.width = Clamp(p.width, kGlowWidthRange);
    p.opacity = Clamp(p.opacity, kOpacityRange);
    p.color = Clamp(p.color, kGlowColourRange);
    p.dropoff = Clamp(p.dropoff, kGlowDropoffRange);
    return p;
}

CutoutParams ClampedCutoutParams(const void* record, size_t available)
{
    CutoutParams p = WholeFields(record, available, kCutoutDefaultRecord);
    // Offsets are limited on both sides: with a range of -600 to 600, a stored 900 is read as 600
    // and -900 as -600.
    p.xOffset = Clamp(p.xOffset, kShadowOffsetRange);
    p.yOffset = Clamp(p.yOffset, kShadowOffsetRange);
    p.blur = Clamp(p.blur, kShadowBlurRange);
    p.opacity = Clamp(p.opacity, kOpacityRange);
    p.shadowColor = Clamp(p.shadowColor, kShadowColourRange);
    p.fillColor = Clamp(p.fillColor, kFillColourRange);
    return p;
}

DropShadowParams ClampedDropShadowParams(const void* record, size_t available)
{
    DropShadowParams p = WholeFields(record, available, kDropShadowDefaultRecord);
    p.xOffset = Clamp(p.xOffset, kShadowOffsetRange);
    p.yOffset = Clamp(p.yOffset, kShadowOffsetRange);
    p.blur = Clamp(p.blur, kShadowBlurRange);
    p.opacity = Clamp(p.opacity, kOpacityRange);
    p.shadowColor = Clamp(p.shadowColor, kShadowColourRange);
    return p;
}

GlowParams ReadGlowParams(const void* record)
{
    // The size passed is only the fallback for a record in no global block. A larger measured size
    // does no harm, since WholeFields copies at most one record.
    return ClampedGlowParams(record, BytesInItsBlock(record, sizeof(GlowParams)));
}
CutoutParams ReadCutoutParams(const void* record)
{
    return ClampedCutoutParams(record, BytesInItsBlock(record, sizeof(CutoutParams)));
}
DropShadowParams ReadDropShadowParams(const void* record)
{
    return ClampedDropShadowParams(record, BytesInItsBlock(record, sizeof(DropShadowParams)));
}

int16_t GlowDefaultParams(void** record, int16_t* size)
{
    return NewDefaultRecord(kGlowDefaultRecord, record, size);
}
int16_t CutoutDefaultParams(void** record, int16_t* size)
{
    return NewDefaultRecord(kCutoutDefaultRecord, record, size);
}
int16_t DropShadowDefaultParams(void** record, int16_t* size)
{
    return NewDefaultRecord(kDropShadowDefaultRecord, record, size);
}
