// Work split over the machine's cores inside one kernel call.
//
// ParallelFor(count, body) runs body(begin, end, worker) over pieces of [0, count) on a pool of
// threads (one per core, made at the first call and kept for the module's life) together with
// the calling thread, and returns when every piece is done. The calling thread is always
// worker 0, so whatever must stay on it (the host's abort procedure, BufferNew and every other
// platform call) is done by worker 0 or outside the body. Bodies must not call ParallelFor
// again; a call made from inside a body simply runs on its own thread.
//
// Results never depend on the split: the callers give each output one owner and the same
// arithmetic whichever worker computes it, so the output equals one thread's, byte for byte.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "shell/filter_record.h"

// body(begin, end, worker) with 0 <= worker < min(pieces, ParallelWorkers()): per-worker scratch
// sized for fewer workers needs as few pieces.
using ParallelBody = void (*)(void* context, std::int32_t begin, std::int32_t end, std::int32_t worker);

// Workers a call may use: the pool's threads plus the calling thread, at most the limit. The
// pool has one thread per core, fewer when the environment variable ZT_THREADS says so.
std::int32_t ParallelWorkers();

// Limits the workers (1: everything on the calling thread; 0 or less: one per core). For tests
// and benchmarks that compare against one thread.
void SetParallelWorkerLimit(std::int32_t limit);

// Splits [0, count) into at most `pieces` contiguous pieces of nearly equal size (pieces <= 0:
// one per worker) and runs them: the first piece on the calling thread, the others taken by
// the next free worker (the calling thread too, once its first piece is done).
void ParallelFor(std::int32_t count, std::int32_t pieces, ParallelBody body, void* context);

// The same with a lambda or any callable taking (begin, end, worker).
template <typename F> void ParallelFor(std::int32_t count, std::int32_t pieces, F&& f)
{
    using Callable = std::remove_reference_t<F>;
    ParallelFor(
        count, pieces,
        [](void* context, std::int32_t begin, std::int32_t end, std::int32_t worker) {
            (*static_cast<Callable*>(context))(begin, end, worker);
        },
        const_cast<void*>(static_cast<const void*>(&f)));
}

// A fresh work block's pages are mapped as they are first touched, and workers touching them at
// once queue on the page table's lock. This touches the block on the calling thread first (huge
// pages where the system offers them), before it is shared out. Its bytes become 0.
void PrepareWorkBlock(void* block, std::int64_t bytes);

// A stop seen by the calling thread, told to the other workers. Only worker 0 calls the abort
// procedure; the others read the flag.
class StopSignal {
public:
    explicit StopSignal(AbortProc abort) : abort_(abort) {}
    // Worker 0 polls the abort procedure; every worker learns whether a stop was seen.
    bool Poll(std::int32_t worker)
    {
        if (worker == 0 && abort_ != nullptr && !stopped_.load(std::memory_order_relaxed) && abort_() != 0)
            stopped_.store(true, std::memory_order_relaxed);
        return stopped_.load(std::memory_order_relaxed);
    }
    bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

private:
    AbortProc abort_;
    std::atomic<bool> stopped_ {false};
};
