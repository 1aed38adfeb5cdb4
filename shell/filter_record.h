// The host's filter record and the host procedures as the plug-in interface defines them.
// Field names, order and integer widths are those of the interface; far pointers are native
// pointers here, so the byte offsets of the 16-bit interface do not carry over. Gaps between
// the fields this system uses are kept as reserved bytes of the widths they had.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abort_proc.h"
#include "result_codes.h"

// ---- Selectors -----------------------------------------------------------------------------
inline constexpr int16_t kSelectorAbout = 0;
inline constexpr int16_t kSelectorParameters = 1;
inline constexpr int16_t kSelectorPrepare = 2;
inline constexpr int16_t kSelectorStart = 3;
inline constexpr int16_t kSelectorContinue = 4;
inline constexpr int16_t kSelectorFinish = 5;

// Host image mode numbers.
inline constexpr int16_t kModeBitmap = 0;
inline constexpr int16_t kModeGrayScale = 1;
inline constexpr int16_t kModeIndexedColor = 2;
inline constexpr int16_t kModeRGBColor = 3;
inline constexpr int16_t kModeCMYKColor = 4;
inline constexpr int16_t kModeHSLColor = 5;
inline constexpr int16_t kModeHSBColor = 6;
inline constexpr int16_t kModeMultichannel = 7;
inline constexpr int16_t kModeDuotone = 8;
inline constexpr int16_t kModeLabColor = 9;

// ---- Host geometry -------------------------------------------------------------------------
// The host's rectangle: signed 16-bit top, left, bottom, right; bottom and right exclusive.
struct HostRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// The host's point: vertical, then horizontal.
struct HostPoint {
    int16_t v;
    int16_t h;
};

// ---- Host procedures -----------------------------------------------------------------------

// A buffer id from the host's allocate procedure. Pointer-sized, so that a host (or the
// shell's own service) can use an address as its id.
using BufferID = std::uintptr_t;

// Sizes are 64-bit so that no size product of a large image wraps before it is checked.
using AllocateBufferProc = int16_t (*)(int64_t size, BufferID* id);  // 0 on success
using LockBufferProc = void* (*)(BufferID id, uint8_t moveHigh);
using UnlockBufferProc = void (*)(BufferID id);
using FreeBufferProc = void (*)(BufferID id);
using BufferSpaceProc = int32_t (*)();

// The host's buffer procedure table. The shell uses it only with version 2 and at least five
// procedures; the procedures a shorter table lacks are never read.
struct BufferProcs {
    int16_t bufferProcsVersion;
    int16_t numBufferProcs;
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
};
inline constexpr int16_t kCurrentBufferProcsVersion = 2;
inline constexpr int16_t kCurrentBufferProcsCount = 5;

// The record behind platformData: the first field is the host's main window.
struct PlatformData {
    int16_t hwnd;
};

struct HostPixelMap;          // handed to displayPixels (preview drawing)
struct ColourConvertRequest;  // handed to colorServices (grey table)
using DisplayPixelsProc = int16_t (*)(const HostPixelMap* source, const int32_t* srcRect, int32_t dstRow,
                                      int32_t dstCol, intptr_t platformContext);
using ColorServicesProc = int16_t (*)(ColourConvertRequest* request);

// The own-handle master block: the data pointer, then the tag "OTOF". The record's
// `parameters` is such a handle: a pointer to a master whose first field points at the
// filter's parameter record.
struct MemHandleMaster {
    void* data;
    char tag[4];
};
using MemHandle = MemHandleMaster*;
inline constexpr char kMemHandleTag[4] = {'O', 'T', 'O', 'F'};

// ---- The filter record ---------------------------------------------------------------------
struct FilterRecord {
    int32_t reserved0;
    AbortProc abortProc;
    ProgressProc progressProc;
    MemHandle parameters;
    HostPoint imageSize;  // height, width
    int16_t planes;
    HostRect filterRect;     // the selection's bounding box, host coordinates
    uint16_t background[3];  // red, green, blue as 16-bit components
    uint16_t foreground[3];
    int32_t reserved42;
    int32_t bufferSpace;
    HostRect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    HostRect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    uint8_t isFloating;
    uint8_t haveMask;
    uint8_t autoMask;
    HostRect maskRect;
    void* maskData;
    int32_t maskRowBytes;
    uint8_t backColor[4];  // colours as bytes of the image mode
    uint8_t foreColor[4];
    uint32_t hostSig;
    uint8_t reserved121[4];
    int16_t imageMode;
    uint8_t reserved127[8];
    HostPoint floatCoord;  // top-left of a floating selection in image coordinates
    HostPoint wholeSize;   // size of the whole image under a floating selection
    uint8_t reserved143[40];
    PlatformData* platformData;
    BufferProcs* bufferProcs;
    uint8_t reserved191[8];
    DisplayPixelsProc displayPixels;
    uint8_t reserved203[44];
    ColorServicesProc colorServices;
    uint8_t reserved251[16];
};

// ---- The entry point -----------------------------------------------------------------------
// Every module exports this one symbol; the host finds it with GetProcAddress / dlsym.
using PluginEntryProc = void (*)(int16_t selector, FilterRecord* record, int32_t* data, int16_t* result);
inline constexpr const char* kPluginEntryName = "ENTRYPOINT1";
