// Pixel memory: every block of the shell and the effects comes from BufferNew and goes back
// through BufferFree, which use the host's buffer procedures when the host offers a usable
// table and the shell's own handle service on the global heap (zero-filled) otherwise.
//
// Block layout: a 16-byte prefix before the pointer handed out; bytes 8-15 hold the
// pointer-sized buffer id, bytes 0-7 are unused. Blocks from the procedures are 16-byte
// aligned, so the data handed out is too.
#pragma once

#include <cstdint>

#include "filter_record.h"

inline constexpr int64_t kBufferPrefixBytes = 16;

// Keeps the record's abort and progress procedures and installs the buffer procedures.
void BindHostCallbacks(FilterRecord* record);
// Installs the shell's own procedures, then the host's when the table is usable: not null,
// version 2, at least five procedures, and the host not of the kind that always gets the
// shell's own service.
void InstallBufferProcs(BufferProcs* hostTable);
// True when the installed procedures are the host's.
bool UsingHostBufferProcs();

// *pointer := a new block of `size` bytes (size 0 allocates the prefix alone). Returns 0 or
// -108 (negative sizes and sizes that do not fit the procedures give -108 too).
int16_t BufferNew(void** pointer, int64_t size);
// Frees a block from BufferNew; null is ignored.
void BufferFree(void* pointer);

// The host procedures kept by BindHostCallbacks; null when the host gave none.
AbortProc HostAbortProc();
ProgressProc HostProgressProc();
// Calls the host's abort procedure: true when it asks to stop. False without one.
bool HostAskedToStop();
// Reports (done, total) to the host's progress procedure, when it has one.
void ReportProgress(int32_t done, int32_t total);

// The shell's own handle service (also the form of the parameter block the host keeps):
// an 8-byte-tagged master block and a zero-filled data block on the global heap, both locked
// for their whole life. Last error: 0, -108 (allocation failed) or -109 (bad handle).
MemHandle NewMemHandle(int64_t size);
int64_t GetMemHandleSize(MemHandle handle);
void DisposeMemHandle(MemHandle handle);
int16_t MemHandleLastError();
// The data of a handle, null for a null handle or one whose master lacks the tag.
void* MemHandleData(MemHandle handle);

// Forgets every binding (as at module load). For tests of a module's life in one process.
void ResetPixelMemory();
