// The host's buffer procedures (allocate, lock, unlock, free, space) offered to plug-ins.
// Every live buffer is counted, so a run that leaves one allocated is caught; for tests an
// allocation failure can be injected after N successful allocations, and the table can be
// withheld or offered in forms the plug-in must refuse.
#pragma once

#include <cstdint>

#include "shell/filter_record.h"

enum class BufferTableForm {
    Full,       // version 2, five procedures
    None,       // no table
    Version1,   // version 1, five procedures
    FourProcs,  // version 2, four procedures
};

struct HostBufferStats {
    int64_t liveBuffers;
    int64_t liveBytes;
    int64_t peakBytes;
    int64_t allocations;
    int64_t failedAllocations;
};

// Sets up the table in `form`. failAfter < 0: no failure; otherwise the allocation after
// `failAfter` successful ones (and every later one) fails.
void ResetHostBuffers(BufferTableForm form, int64_t failAfter);
// The table to put into the filter record (null for BufferTableForm::None).
BufferProcs* HostBufferTable();
HostBufferStats GetHostBufferStats();
// Frees every buffer still allocated; returns how many there were.
int64_t FreeLeftoverHostBuffers();
