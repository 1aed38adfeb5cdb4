#include "glass_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMostWorkers = 7;
constexpr int32_t kBandsPerThread = 4;  // small bands even out rows of unequal cost

struct Job {
    RowBandWork work = nullptr;
    void* context = nullptr;
    uint32_t serial = 0;  // which job this is
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t bands = 0;
    int32_t rowsPerBand = 1;
};

struct Pool {
    // A run the host left without its End still stops its workers before the module goes.
    ~Pool() { StopRowWorkers(); }

    std::mutex lock;
    std::condition_variable wake;  // a new job, or stop
    std::condition_variable done;  // bands of the current job finished
    std::vector<std::thread> threads;
    Job job;
    bool stopping = false;
    // The current job's serial (high half) and its next unclaimed band (low half). A band is
    // claimed only together with the serial it belongs to, so a worker late with an earlier
    // job never takes a band of a later one.
    std::atomic<uint64_t> claim {0};
    int32_t bandsDone = 0;
};

Pool pool;

// Claims the next band of the job, or answers false when the job has none left (or is no
// longer the current one).
bool ClaimBand(const Job& job, int32_t* band)
{
    uint64_t word = pool.claim.load();
    for (;;) {
        const auto serial = static_cast<uint32_t>(word >> 32);
        const auto next = static_cast<int32_t>(word & 0xFFFFFFFFu);
        if (serial != job.serial || next >= job.bands)
            return false;
        if (pool.claim.compare_exchange_weak(word, word + 1)) {
            *band = next;
            return true;
        }
    }
}

// Works bands of the job until none is left.
void WorkBands(const Job& job)
{
    int32_t finished = 0;
    int32_t band = 0;
    while (ClaimBand(job, &band)) {
        const int32_t first = job.top + band * job.rowsPerBand;
        job.work(job.context, first, std::min(job.bottom, first + job.rowsPerBand));
        ++finished;
    }
    if (finished == 0)
        return;
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.bandsDone += finished;
    if (pool.bandsDone == job.bands)
        pool.done.notify_all();
}

void WorkerLoop()
{
    uint32_t seen = 0;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.wake.wait(hold, [&] { return pool.stopping || pool.job.serial != seen; });
            if (pool.stopping)
                return;
            job = pool.job;
            seen = job.serial;
        }
        WorkBands(job);
    }
}

}  // namespace

void StartRowWorkers()
{
    if (!pool.threads.empty())
        return;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int count = std::clamp(cores - 1, 0, kMostWorkers);
    pool.stopping = false;
    for (int i = 0; i < count; ++i) {
        try {
            pool.threads.emplace_back(WorkerLoop);
        } catch (...) {
            break;  // fewer workers: the pass still runs, on the threads there are
        }
    }
}

void StopRowWorkers()
{
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.stopping = true;
    }
    pool.wake.notify_all();
    for (std::thread& t : pool.threads)
        t.join();
    pool.threads.clear();
    pool.stopping = false;
}

int RowWorkerCount()
{
    return static_cast<int>(pool.threads.size());
}

void ForEachRowBand(int32_t top, int32_t bottom, RowBandWork work, void* context)
{
    if (bottom <= top)
        return;
    const int32_t rows = bottom - top;
    const int32_t threads = static_cast<int32_t>(pool.threads.size()) + 1;
    if (threads == 1 || rows < 2) {
        work(context, top, bottom);
        return;
    }
    Job job;
    job.work = work;
    job.context = context;
    job.top = top;
    job.bottom = bottom;
    const int32_t wanted = std::min(rows, threads * kBandsPerThread);
    job.rowsPerBand = (rows + wanted - 1) / wanted;
    job.bands = (rows + job.rowsPerBand - 1) / job.rowsPerBand;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        // Serials count from 1 (0 is what a worker has seen before its first job).
        job.serial = pool.job.serial + 1 == 0 ? 1 : pool.job.serial + 1;
        pool.job = job;
        pool.bandsDone = 0;
        pool.claim.store(static_cast<uint64_t>(job.serial) << 32);
    }
    pool.wake.notify_all();
    WorkBands(job);
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.done.wait(hold, [&] { return pool.bandsDone == job.bands; });
}
