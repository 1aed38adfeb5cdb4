#include "kernels/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace {

// One job at a time: pieces handed out through an atomic counter, the calling thread taking
// its share like every worker.
struct Job {
    ParallelBody body = nullptr;
    void* context = nullptr;
    std::int32_t count = 0;
    std::int32_t pieces = 0;
    std::atomic<std::int32_t> next {0};
    std::atomic<std::int32_t> finished {0};
};

thread_local bool insideBody = false;

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    std::int32_t Workers()
    {
        const std::int32_t limit = limit_.load(std::memory_order_relaxed);
        return limit > 0 ? std::min(limit, cores_) : cores_;
    }

    void SetLimit(std::int32_t limit) { limit_.store(limit, std::memory_order_relaxed); }

    void Run(std::int32_t count, std::int32_t pieces, ParallelBody body, void* context)
    {
        const std::int32_t workers = Workers();
        if (pieces <= 0)
            pieces = workers;
        pieces = std::min(pieces, count);
        if (pieces <= 0)
            return;
        if (workers <= 1 || pieces == 1 || insideBody) {
            RunInline(count, pieces, body, context);
            return;
        }
        std::lock_guard<std::mutex> one(runMutex_);  // calls from different threads take turns
        Start(workers - 1);
        std::unique_lock<std::mutex> lock(mutex_);
        // A worker still leaving the last job must be gone before this one is set up.
        done_.wait(lock, [&] { return busy_ == 0; });
        job_.body = body;
        job_.context = context;
        job_.count = count;
        job_.pieces = pieces;
        job_.next.store(1);  // piece 0 is the calling thread's
        job_.finished.store(0);
        active_ = std::min(workers - 1, pieces - 1);
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        insideBody = true;
        RunPiece(0, 0);
        TakePieces(0);
        insideBody = false;
        lock.lock();
        done_.wait(lock, [&] { return job_.finished.load() == job_.pieces && busy_ == 0; });
    }

private:
    // One worker per core, or as many as ZT_THREADS says (for measuring against one thread).
    static std::int32_t Cores()
    {
        std::int32_t cores = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
        if (const char* limit = std::getenv("ZT_THREADS")) {
            const long n = std::strtol(limit, nullptr, 10);
            if (n >= 1 && n < cores)
                cores = static_cast<std::int32_t>(n);
        }
        return cores;
    }

    static void Piece(const Job& job, std::int32_t i, std::int32_t& begin, std::int32_t& end)
    {
        const std::int64_t n = job.count;
        begin = static_cast<std::int32_t>(n * i / job.pieces);
        end = static_cast<std::int32_t>(n * (i + 1) / job.pieces);
    }

    void RunInline(std::int32_t count, std::int32_t pieces, ParallelBody body, void* context)
    {
        Job job;
        job.count = count;
        job.pieces = pieces;
        for (std::int32_t i = 0; i < pieces; ++i) {
            std::int32_t begin, end;
            Piece(job, i, begin, end);
            body(context, begin, end, 0);
        }
    }

    void RunPiece(std::int32_t i, std::int32_t worker)
    {
        std::int32_t begin, end;
        Piece(job_, i, begin, end);
        job_.body(job_.context, begin, end, worker);
        job_.finished.fetch_add(1);
    }

    void TakePieces(std::int32_t worker)
    {
        for (;;) {
            const std::int32_t i = job_.next.fetch_add(1);
            if (i >= job_.pieces)
                return;
            RunPiece(i, worker);
        }
    }

    void Start(std::int32_t threads)
    {
        while (static_cast<std::int32_t>(threads_.size()) < threads) {
            const std::int32_t index = static_cast<std::int32_t>(threads_.size()) + 1;
            threads_.emplace_back([this, index] { Serve(index); });
        }
    }

    void Serve(std::int32_t index)
    {
        insideBody = true;
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
            if (index > active_)
                continue;
            ++busy_;
            lock.unlock();
            TakePieces(index);
            lock.lock();
            --busy_;
            if (busy_ == 0)
                done_.notify_all();
        }
    }

    std::mutex runMutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    Job job_;
    std::uint64_t generation_ = 0;
    std::int32_t active_ = 0;
    std::int32_t busy_ = 0;
    bool quit_ = false;
    std::atomic<std::int32_t> limit_ {0};
    // Asked once: the C library reads it from the system's files on every call, which costs
    // more than a small kernel call's work (a tiled run asks for every band and tile).
    const std::int32_t cores_ = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
};

Pool& ThePool()
{
    static Pool pool;
    return pool;
}

}  // namespace

std::int32_t ParallelWorkers()
{
    return ThePool().Workers();
}

void SetParallelWorkerLimit(std::int32_t limit)
{
    ThePool().SetLimit(limit);
}

void ParallelFor(std::int32_t count, std::int32_t pieces, ParallelBody body, void* context)
{
    ThePool().Run(count, pieces, body, context);
}

void PrepareWorkBlock(void* block, std::int64_t bytes)
{
    if (block == nullptr || bytes <= 0)
        return;
#if defined(MADV_HUGEPAGE)
    // Whole 2 MiB pages inside the block may be mapped as huge pages: a few faults instead of
    // hundreds per megabyte.
    constexpr std::uintptr_t kHuge = std::uintptr_t {1} << 21;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end =
        (reinterpret_cast<std::uintptr_t>(block) + static_cast<std::uintptr_t>(bytes)) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    std::memset(block, 0, static_cast<std::size_t>(bytes));
}
