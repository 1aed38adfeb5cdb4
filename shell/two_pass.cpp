// The saved run state between the two invocations of a filter that draws outside the selection.
#include "two_pass.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "effect_hooks.h"
#include "host_detection.h"
#include "pixel_memory.h"
#include "run_state.h"
#include "zt/tokens.h"

namespace {

const char kSettingsFile[] = "Vornell2.INI";

// Token tags: the state block, the saved mask's row table, the copied parameter handle.
constexpr DWORD kStateTag = 0x5352535A;   // "ZSRS"
constexpr DWORD kMaskRowsTag = 0x4B4D535A; // "ZSMK"
constexpr DWORD kParamsTag = 0x5250535A;  // "ZSPR"

// Who may redeem a token: this filter on this host window of this host kind.
struct TokenBinding {
    uint16_t window;
    int16_t kind;
    char filter[48];
};

TokenBinding CurrentBinding()
{
    TokenBinding b{};
    b.window = GetHostWindow();
    b.kind = GetHostKind();
    std::strncpy(b.filter, kFilterNameString, sizeof b.filter - 1);
    return b;
}

uint32_t Issue(void* object, DWORD tag)
{
    TokenBinding b = CurrentBinding();
    return ZtIssueToken(object, tag, &b, sizeof b);
}

void* Redeem(uint32_t token, DWORD tag)
{
    TokenBinding b = CurrentBinding();
    return ZtRedeemToken(token, tag, &b, sizeof b);
}

// The parameter record's head, or null when the host has no parameter block.
int32_t* ParamsHead()
{
    FilterRecord* record = gRun.record;
    if (record == nullptr) {
        return nullptr;
    }
    return static_cast<int32_t*>(MemHandleData(record->parameters));
}

// The token of the state that Fetch found, revoked when the state is restored or discarded.
uint32_t fetchedToken;

// Frees a state block and everything its tokens stand for except the saved mask's data.
void DiscardState(SavedRunState* state)
{
    ZtRevokeToken(state->maskRowsToken);
    if (state->paramsToken != 0) {
        auto handle = static_cast<MemHandle>(Redeem(state->paramsToken, kParamsTag));
        ZtRevokeToken(state->paramsToken);
        if (handle != nullptr && handle != (gRun.record ? gRun.record->parameters : nullptr)) {
            DisposeMemHandle(handle);
        }
    }
    BufferFree(state);
}

// NextIntField-style reading of one comma-separated field: consecutive commas count as one,
// leading blanks are skipped, the number is read as far as it goes (no digits: 0).
bool NextField(const char*& text, long* value)
{
    while (*text == ',') {
        ++text;
    }
    if (*text == '\0') {
        return false;
    }
    while (*text == ' ') {
        ++text;
    }
    *value = std::strtol(text, nullptr, 10);
    while (*text != '\0' && *text != ',') {
        ++text;
    }
    return true;
}

} // namespace

int16_t CopyMaskTile(PixelBuffer* savedMask, const Rect32* maskRect, const void* maskData, int32_t maskRowBytes)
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
        const uint8_t* from = source + static_cast<int64_t>(y - maskRect->top) * maskRowBytes +
                              (area.left - maskRect->left);
        std::memcpy(PixelAt(savedMask, area.left, y), from, static_cast<size_t>(width));
    }
    return 0;
}

bool SaveStateBlockPointer(uint32_t token)
{
    char value[64] = "";
    if (token != 0) {
        wsprintf(value, "%d, %d, %d, %d", static_cast<int>(static_cast<int16_t>(token >> 16)),
                 static_cast<int>(static_cast<int16_t>(token & 0xFFFF)), static_cast<int>(GetHostWindow()),
                 static_cast<int>(GetHostKind()));
    }
    return WritePrivateProfileString("Temp", "Save", value, kSettingsFile) != 0;
}

uint32_t LoadStateBlockPointer()
{
    char value[101] = {};
    GetPrivateProfileString("Temp", "Save", "", value, sizeof value, kSettingsFile);
    if (value[0] == '\0') {
        return 0;
    }
    const char* text = value;
    long selector = 0;
    long offset = 0;
    long window = 0;
    long kind = -1;
    NextField(text, &selector) && NextField(text, &offset) && NextField(text, &window) && NextField(text, &kind);
    if (static_cast<uint16_t>(window) != GetHostWindow() || kind != GetHostKind()) {
        return 0;
    }
    return (static_cast<uint32_t>(static_cast<uint16_t>(selector)) << 16) | static_cast<uint16_t>(offset);
}

int16_t StoreSavedRunState(void* state)
{
    uint32_t token = 0;
    if (state != nullptr) {
        token = Issue(state, kStateTag);
        if (token == 0) {
            return kResultOutOfMemory;
        }
    }
    if (HostKeepsStateInSettings()) {
        SaveStateBlockPointer(token);
    } else if (int32_t* head = ParamsHead()) {
        *head = static_cast<int32_t>(token);
    } else if (token != 0) {
        // No parameter block to keep the token in: the state could never be found again.
        ZtRevokeToken(token);
        return kResultOutOfMemory;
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
    }
    auto* state = static_cast<SavedRunState*>(token != 0 ? Redeem(token, kStateTag) : nullptr);
    if (state != nullptr) {
        fetchedToken = token;
    }
    return state;
}

int16_t RestoreSavedRunState(void* block)
{
    auto* state = static_cast<SavedRunState*>(block);
    if (state == nullptr) {
        return 0;
    }
    ZtRevokeToken(fetchedToken);
    fetchedToken = 0;
    StoreSavedRunState(nullptr);

    auto* rows = static_cast<uint8_t**>(Redeem(state->maskRowsToken, kMaskRowsTag));
    MemHandle params = nullptr;
    if (state->paramsToken != 0) {
        params = static_cast<MemHandle>(Redeem(state->paramsToken, kParamsTag));
    }
    bool usable = (state->maskMode != kMaskHost || rows != nullptr) && (state->paramsToken == 0 || params != nullptr);
    if (!usable) {
        if (rows != nullptr) {
            PixelBuffer mask{state->maskRect, state->maskPlanes, state->maskBytesPerChannel, rows};
            FreeBufferData(&mask);
        }
        DiscardState(state);
        return 0;
    }

    AbandonSavedMask();
    gRun.savedMask.rect = state->maskRect;
    gRun.savedMask.planes = state->maskPlanes;
    gRun.savedMask.bytesPerChannel = state->maskBytesPerChannel;
    gRun.savedMask.rows = rows;
    gRun.totalTiles = state->totalTiles;
    gRun.doneTiles = state->doneTiles;
    gRun.filterRect = state->filterRect;
    // The image may have changed between the invocations: never render outside it.
    IntersectRect32(&state->affectedRect, &gRun.bounds, &gRun.affectedRect);
    gRun.maskMode = state->maskMode;
    if (params != nullptr) {
        gRun.record->parameters = params;
    }
    ZtRevokeToken(state->maskRowsToken);
    ZtRevokeToken(state->paramsToken);
    BufferFree(state);
    gRun.runState = kRunRestored;
    return 0;
}

void DeselectAndRerun()
{
    HostSelectNone();
    HostRerunFilter(kFilterNameString);
}

void AbandonSavedMask()
{
    if (gRun.savedMask.rows != nullptr) {
        FreeBufferData(&gRun.savedMask);
    }
    ResetBuffer(&gRun.savedMask, 1, 1);
}

int16_t StoreRunStateAndRerun()
{
    void* block = nullptr;
    if (BufferNew(&block, sizeof(SavedRunState)) != 0) {
        AbandonSavedMask();
        return kResultOutOfMemory;
    }
    auto* state = static_cast<SavedRunState*>(block);
    std::memset(state, 0, sizeof *state);
    state->maskRect = gRun.savedMask.rect;
    state->maskPlanes = gRun.savedMask.planes;
    state->maskBytesPerChannel = gRun.savedMask.bytesPerChannel;
    state->totalTiles = gRun.totalTiles;
    state->doneTiles = gRun.doneTiles;
    state->filterRect = gRun.filterRect;
    state->affectedRect = gRun.affectedRect;
    state->maskMode = gRun.maskMode;

    bool failed = false;
    if (gRun.savedMask.rows != nullptr) {
        state->maskRowsToken = Issue(gRun.savedMask.rows, kMaskRowsTag);
        failed = state->maskRowsToken == 0;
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
    if (failed || StoreSavedRunState(state) != 0) {
        DiscardState(state);
        AbandonSavedMask();
        return kResultOutOfMemory;
    }
    // The stored state owns the saved mask from here on.
    ResetBuffer(&gRun.savedMask, 1, 1);
    DeselectAndRerun();
    return kResultOK;
}
