// Worker threads for the render's per-pixel pass: started by Begin and stopped by End, so
// no thread outlives the run (the module may be unloaded right after it). The work is split
// into bands of rows; each row is computed exactly as on one thread, so the output does not
// depend on how many workers there are. Workers call nothing of the platform or the host.
#pragma once

#include <cstdint>

// Starts the workers (one per core beyond the calling thread, at most 7) unless they run.
// Without threads the pass simply runs on the calling thread.
void StartRowWorkers();
// Stops and joins the workers; nothing when none run.
void StopRowWorkers();
// The number of workers running.
int RowWorkerCount();

using RowBandWork = void (*)(void* context, int32_t first, int32_t last);
// Calls work(context, first, last) for bands of rows covering [top, bottom), on the workers
// and the calling thread, and returns when every band is done.
void ForEachRowBand(int32_t top, int32_t bottom, RowBandWork work, void* context);
