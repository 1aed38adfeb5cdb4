// The saved run state between the two invocations of a filter that draws outside the selection.
#include "two_pass.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "effect_hooks.h"
#include "pixel_memory.h"
#include "run_state.h"
#include "ui/dialog/temp_save.h"
#include "zt/tokens.h"

namespace {

// Token tags: the state, the saved mask's pixels, the copied parameter handle.
constexpr DWORD kStateTag = 0x5352535A;     // "ZSRS"
constexpr DWORD kMaskDataTag = 0x4B4D535A;  // "ZSMK"
constexpr DWORD kParamsTag = 0x5250535A;    // "ZSPR"

// Who may redeem a token: this filter on this host window of this host kind.
struct TokenBinding {
    uint16_t window;
    int16_t kind;
    char filter[48];
};

TokenBinding CurrentBinding()
{
    TokenBinding b {};
    b.window = GetHostWindow();
    b.kind = GetHostKind();
    std::strncpy(b.filter, kFilterNameString, sizeof b.filter - 1);
    return b;
}

uint32_t Issue(MemHandle handle, DWORD tag)
{
    TokenBinding b = CurrentBinding();
    return ZtIssueToken(handle, tag, &b, sizeof b);
}

MemHandle Redeem(uint32_t token, DWORD tag)
{
    if (token == 0) {
        return nullptr;
    }
    TokenBinding b = CurrentBinding();
    return static_cast<MemHandle>(ZtRedeemToken(token, tag, &b, sizeof b));
}

// Redeems and ends a token; the handle it stood for, or null.
MemHandle TakeToken(uint32_t token, DWORD tag)
{
    MemHandle handle = Redeem(token, tag);
    if (handle != nullptr) {
        ZtRevokeToken(token);
    }
    return handle;
}

// The parameter record's head, or null when the host has no parameter block.
int32_t* ParamsHead()
{
    FilterRecord* record = gRun.record;
    return record != nullptr ? static_cast<int32_t*>(MemHandleData(record->parameters)) : nullptr;
}

// The pixels of a restored saved mask: an own handle, with a row table of this invocation.
MemHandle savedMaskPixels;
// The token of the state that Fetch found.
uint32_t fetchedToken;
// A host that runs the filter without a parameter block has no head to keep the token in: the
// module keeps it, for the second invocation on the same loaded module.
uint32_t tokenWithoutBlock;

// Frees a state and everything its tokens stand for.
void DiscardState(MemHandle stateHandle)
{
    auto* state = static_cast<SavedRunState*>(MemHandleData(stateHandle));
    if (state != nullptr) {
        DisposeMemHandle(TakeToken(state->maskDataToken, kMaskDataTag));
        DisposeMemHandle(TakeToken(state->paramsToken, kParamsTag));
    }
    DisposeMemHandle(stateHandle);
}

// The saved mask's pixels as an own handle (rows of the rectangle's width): the mask pass's own
// handle taken over, or a copy of pixels held elsewhere; null when it has none or the handle
// cannot be had.
MemHandle KeepSavedMaskPixels(bool* failed)
{
    PixelBuffer& mask = gRun.savedMask;
    *failed = false;
    if (mask.rows == nullptr) {
        return nullptr;
    }
    if (savedMaskPixels != nullptr) {
        MemHandle pixels = savedMaskPixels;
        savedMaskPixels = nullptr;
        FreeRowTable(&mask);
        return pixels;
    }
    int64_t rowBytes = BufferRowBytes(&mask);
    MemHandle pixels = NewMemHandle(rowBytes * RectHeight(&mask.rect));
    auto* to = static_cast<uint8_t*>(MemHandleData(pixels));
    if (to == nullptr) {
        *failed = true;
        return nullptr;
    }
    for (int32_t y = mask.rect.top; y < mask.rect.bottom; ++y, to += rowBytes) {
        std::memcpy(to, PixelAt(&mask, mask.rect.left, y), static_cast<size_t>(rowBytes));
    }
    return pixels;
}

// NextIntField-style reading of one comma-separated field: consecutive commas count as one,
// leading blanks are skipped, the number is read as far as it goes (no digits: 0).
}  // namespace

int16_t NewSavedMask(const Rect32* rect)
{
    ResetBuffer(&gRun.savedMask, 1, 1);
    gRun.savedMask.rect = *rect;
    const int64_t width = std::max<int32_t>(RectWidth(rect), 0);
    const int64_t height = std::max<int32_t>(RectHeight(rect), 0);
    MemHandle pixels = NewMemHandle(width * height);
    if (pixels == nullptr || AllocRowTable(&gRun.savedMask) != 0) {
        DisposeMemHandle(pixels);
        ResetBuffer(&gRun.savedMask, 1, 1);
        return kResultOutOfMemory;
    }
    FillRowTable(&gRun.savedMask, MemHandleData(pixels), width);
    savedMaskPixels = pixels;
    return kResultOK;
}

int16_t CopyMaskTile(PixelBuffer* savedMask, const Rect32* maskRect, const void* maskData,
                     int32_t maskRowBytes)
{
    if (savedMask == nullptr || savedMask->rows == nullptr || maskData == nullptr) {
        return 0;
    }
    Rect32 area;
    IntersectRect32(maskRect, &savedMask->rect, &area);
    if (RectIsEmpty(&area)) {
        return 0;
    }
    const auto* source = static_cast<const uint8_t*>(maskData);
    int32_t width = RectWidth(&area);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* from =
            source + static_cast<int64_t>(y - maskRect->top) * maskRowBytes + (area.left - maskRect->left);
        std::memcpy(PixelAt(savedMask, area.left, y), from, static_cast<size_t>(width));
    }
    return 0;
}

int16_t StoreSavedRunState(void* state)
{
    uint32_t token = 0;
    if (state != nullptr) {
        token = Issue(static_cast<MemHandle>(state), kStateTag);
        if (token == 0) {
            return kResultOutOfMemory;
        }
    }
    if (HostKeepsStateInSettings()) {
        SaveStateBlockPointer(token);
    } else if (int32_t* head = ParamsHead()) {
        *head = static_cast<int32_t>(token);
        tokenWithoutBlock = 0;
    } else {
        tokenWithoutBlock = token;
    }
    return kResultOK;
}

void* FetchSavedRunState()
{
    fetchedToken = 0;
    uint32_t token = 0;
    if (HostKeepsStateInSettings()) {
        token = LoadStateBlockPointer();
    } else if (const int32_t* head = ParamsHead()) {
        token = static_cast<uint32_t>(*head);
    } else {
        token = tokenWithoutBlock;
    }
    MemHandle state = Redeem(token, kStateTag);
    if (state != nullptr) {
        fetchedToken = token;
    }
    return state;
}

int16_t RestoreSavedRunState(void* found)
{
    auto stateHandle = static_cast<MemHandle>(found);
    auto* state = static_cast<SavedRunState*>(MemHandleData(stateHandle));
    if (state == nullptr || fetchedToken == 0) {
        return 0;
    }
    ZtRevokeToken(fetchedToken);
    fetchedToken = 0;
    StoreSavedRunState(nullptr);

    MemHandle pixels = TakeToken(state->maskDataToken, kMaskDataTag);
    MemHandle params = TakeToken(state->paramsToken, kParamsTag);
    Rect32 maskRect = state->maskRect;
    // The saved mask is one plane of bytes over its rectangle, present whenever the host had a mask.
    bool maskUsable = pixels == nullptr ? state->maskMode != kMaskHost
                                        : state->maskPlanes == 1 && state->maskBytesPerChannel == 1 &&
            GetMemHandleSize(pixels) >= int64_t(RectWidth(&maskRect)) * RectHeight(&maskRect);
    bool usable = maskUsable && (state->paramsToken == 0 || params != nullptr);
    if (!usable) {
        DisposeMemHandle(pixels);
        DisposeMemHandle(params);
        DisposeMemHandle(stateHandle);
        return 0;
    }

    FreeSavedMask();
    if (pixels != nullptr) {
        gRun.savedMask.rect = maskRect;
        if (AllocRowTable(&gRun.savedMask) != 0) {
            ResetBuffer(&gRun.savedMask, 1, 1);
            DisposeMemHandle(pixels);
            DisposeMemHandle(params);
            DisposeMemHandle(stateHandle);
            return kResultOutOfMemory;
        }
        FillRowTable(&gRun.savedMask, MemHandleData(pixels), RectWidth(&maskRect));
        savedMaskPixels = pixels;
    } else {
        gRun.savedMask.rect = maskRect;
    }
    gRun.totalTiles = state->totalTiles;
    gRun.doneTiles = state->doneTiles;
    gRun.filterRect = state->filterRect;
    // The image may have changed between the invocations: never render outside it.
    IntersectRect32(&state->affectedRect, &gRun.bounds, &gRun.affectedRect);
    gRun.maskMode = state->maskMode;
    if (params != nullptr) {
        gRun.record->parameters = params;  // the host keeps it from here on
    }
    DisposeMemHandle(stateHandle);
    gRun.runState = kRunRestored;
    return 0;
}

void DeselectAndRerun()
{
    HostSelectNone();
    HostRerunFilter(kFilterNameString);
}

void FreeSavedMask()
{
    if (savedMaskPixels != nullptr) {
        FreeRowTable(&gRun.savedMask);
        DisposeMemHandle(savedMaskPixels);
        savedMaskPixels = nullptr;
    } else if (gRun.savedMask.rows != nullptr) {
        FreeBufferData(&gRun.savedMask);
    }
    ResetBuffer(&gRun.savedMask, 1, 1);
}

int16_t StoreRunStateAndRerun()
{
    MemHandle stateHandle = NewMemHandle(sizeof(SavedRunState));
    auto* state = static_cast<SavedRunState*>(MemHandleData(stateHandle));
    bool failed = state == nullptr;
    if (!failed) {
        state->maskRect = gRun.savedMask.rect;
        state->maskPlanes = gRun.savedMask.planes;
        state->maskBytesPerChannel = gRun.savedMask.bytesPerChannel;
        state->reserved = 0;
        state->totalTiles = gRun.totalTiles;
        state->doneTiles = gRun.doneTiles;
        state->filterRect = gRun.filterRect;
        state->affectedRect = gRun.affectedRect;
        state->maskMode = gRun.maskMode;
        MemHandle pixels = KeepSavedMaskPixels(&failed);
        if (pixels != nullptr) {
            state->maskDataToken = Issue(pixels, kMaskDataTag);
            if (state->maskDataToken == 0) {
                DisposeMemHandle(pixels);
                failed = true;
            }
        }
    }
    // These hosts may hand the second invocation another parameter block: keep a copy of the
    // one this pass used (a host without a block has nothing to copy).
    void* hostParams = MemHandleData(gRun.record->parameters);
    if (!failed && HostKeepsStateInSettings() && hostParams != nullptr) {
        int64_t size = GetMemHandleSize(gRun.record->parameters);
        MemHandle copy = NewMemHandle(size);
        if (copy != nullptr) {
            std::memcpy(MemHandleData(copy), hostParams, static_cast<size_t>(size));
            state->paramsToken = Issue(copy, kParamsTag);
            if (state->paramsToken == 0) {
                DisposeMemHandle(copy);
            }
        }
        failed = state->paramsToken == 0;
    }
    // The pass's own mask buffer is done with either way.
    FreeSavedMask();
    if (failed || StoreSavedRunState(stateHandle) != 0) {
        DiscardState(stateHandle);
        return kResultOutOfMemory;
    }
    DeselectAndRerun();
    return kResultOK;
}
