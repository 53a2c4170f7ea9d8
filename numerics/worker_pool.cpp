// The worker pool: threads made on first use and kept for the whole run,
// each taking the next item of the batch until none is left. Where the build
// has no threads (the browser build without shared memory) the caller's
// thread computes the items in wait_batch.
#include "numerics/worker_pool.h"

#include <atomic>
#include <chrono>
#include <cstdint>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define KALIVO_NO_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {

#ifndef KALIVO_NO_THREADS
constexpr int MAX_WORKERS = 64;
#endif

struct Batch {
    void (*task)(void *, int) = nullptr;
    void *context = nullptr;
    int count = 0;
    std::atomic<int> next{0};      // the next item to hand out
    std::atomic<int> finished{0};  // items done
    std::atomic<bool> stopping{false};
    std::atomic<uint8_t> done[MAX_BATCH_ITEMS];
};
Batch batch;

// Takes items until none is left or the batch stops; 1 when it took one.
bool take_item()
{
    if (batch.stopping.load(std::memory_order_relaxed))
        return false;
    const int i = batch.next.fetch_add(1);
    if (i >= batch.count)
        return false;
    batch.task(batch.context, i);
    if (batch.stopping.load(std::memory_order_relaxed))
        return false;
    batch.done[i].store(1, std::memory_order_release);
    batch.finished.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void clear_batch(int count, void (*task)(void *, int), void *context)
{
    batch.task = task;
    batch.context = context;
    batch.count = count;
    for (int i = 0; i < count; i++)
        batch.done[i].store(0, std::memory_order_relaxed);
    batch.finished.store(0);
    batch.stopping.store(false);
    batch.next.store(0);
}

#ifndef KALIVO_NO_THREADS

// The threads, their wake-ups and the count of those inside a batch.
struct Pool {
    std::mutex lock;
    std::condition_variable wake, idle, progress;
    std::thread threads[MAX_WORKERS];
    int made = 0;
    unsigned serial = 0;  // moves on at every batch
    int wanted = 0;       // workers 0..wanted-1 work on the batch
    int busy = 0;         // workers inside the batch
    bool quit = false;

    ~Pool()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            quit = true;
            batch.stopping.store(true);
        }
        wake.notify_all();
        for (int i = 0; i < made; i++)
            threads[i].join();
    }
};
Pool pool;

void work(int id)
{
    unsigned seen = 0;
    std::unique_lock<std::mutex> hold(pool.lock);
    for (;;) {
        pool.wake.wait(hold,
                       [&] { return pool.quit || (pool.serial != seen && id < pool.wanted); });
        if (pool.quit)
            return;
        seen = pool.serial;
        hold.unlock();
        while (take_item())
            pool.progress.notify_all();
        hold.lock();
        if (--pool.busy == 0)
            pool.idle.notify_all();
        pool.progress.notify_all();
    }
}

#endif

}  // namespace

int machine_threads()
{
#ifdef KALIVO_NO_THREADS
    return 1;
#else
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n > (unsigned)MAX_WORKERS ? MAX_WORKERS : (int)n;
#endif
}

#ifdef KALIVO_NO_THREADS

void start_batch(int count, int, void (*task)(void *, int), void *context)
{
    clear_batch(count < MAX_BATCH_ITEMS ? count : MAX_BATCH_ITEMS, task, context);
}

int wait_batch(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (take_item())
        if (std::chrono::steady_clock::now() >= until)
            break;
    return batch.finished.load() >= batch.count;
}

void stop_batch()
{
    batch.stopping.store(true);
}

#else

void start_batch(int count, int threads, void (*task)(void *, int), void *context)
{
    stop_batch();
    threads = threads < 1 ? 1 : threads > MAX_WORKERS ? MAX_WORKERS : threads;
#ifdef __EMSCRIPTEN_PTHREADS__
    // The page makes a thread per core before the program starts; one made
    // now would wait for the Worker's event loop, which the program holds.
    if (threads > machine_threads())
        threads = machine_threads();
#endif
    std::lock_guard<std::mutex> hold(pool.lock);
    clear_batch(count < MAX_BATCH_ITEMS ? count : MAX_BATCH_ITEMS, task, context);
    while (pool.made < threads) {
        pool.threads[pool.made] = std::thread(work, pool.made);
        pool.made++;
    }
    pool.wanted = threads;
    pool.busy = threads;
    pool.serial++;
    pool.wake.notify_all();
}

int wait_batch(int ms)
{
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.progress.wait_for(hold, std::chrono::milliseconds(ms),
                           [] { return batch.finished.load() >= batch.count; });
    return batch.finished.load() >= batch.count;
}

void stop_batch()
{
    batch.stopping.store(true);
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.idle.wait(hold, [] { return pool.busy == 0; });
}

#endif

int batch_stopping()
{
    return batch.stopping.load(std::memory_order_relaxed);
}

int batch_item_done(int i)
{
    return i >= 0 && i < batch.count && batch.done[i].load(std::memory_order_acquire);
}
