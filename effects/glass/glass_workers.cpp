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
    int32_t top = 0;
    int32_t bands = 0;
    int32_t rowsPerBand = 1;
    int32_t bottom = 0;
};

struct Pool {
    // A run the host left without its End still stops its workers before the module goes.
    ~Pool() { StopRowWorkers(); }

    std::mutex lock;
    std::condition_variable wake;  // a new job, or stop
    std::condition_variable done;  // the last band of a job finished
    std::vector<std::thread> threads;
    Job job;
    uint64_t generation = 0;
    bool stopping = false;
    std::atomic<int32_t> nextBand {0};
    int32_t bandsDone = 0;
    // Workers holding a copy of the job. A new job is published only when none does, so that
    // no worker claims a band of it for the job before.
    int32_t busy = 0;
};

Pool pool;

// Takes bands of the current job until none is left.
void WorkBands(const Job& job)
{
    int32_t finished = 0;
    for (;;) {
        const int32_t band = pool.nextBand.fetch_add(1);
        if (band >= job.bands)
            break;
        const int32_t first = job.top + band * job.rowsPerBand;
        job.work(job.context, first, std::min(job.bottom, first + job.rowsPerBand));
        ++finished;
    }
    if (finished == 0)
        return;
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.bandsDone += finished;
}

void WorkerLoop()
{
    uint64_t seen = 0;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.wake.wait(hold, [&] { return pool.stopping || pool.generation != seen; });
            if (pool.stopping)
                return;
            seen = pool.generation;
            job = pool.job;
            ++pool.busy;
        }
        WorkBands(job);
        std::lock_guard<std::mutex> hold(pool.lock);
        --pool.busy;
        pool.done.notify_all();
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
        std::unique_lock<std::mutex> hold(pool.lock);
        pool.done.wait(hold, [] { return pool.busy == 0; });
        pool.job = job;
        pool.bandsDone = 0;
        pool.nextBand.store(0);
        ++pool.generation;
    }
    pool.wake.notify_all();
    WorkBands(job);
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.done.wait(hold, [&] { return pool.bandsDone == job.bands; });
}
