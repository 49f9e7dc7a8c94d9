// WorkerPool: workers sleep on a condition variable between runs; pieces go out through one
// atomic counter, so a slow piece does not hold the others up.
#include "core/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(int threads) {
    // Counting starts at 1 because the calling thread is one of `threads`.
    for (int i = 1; i < std::max(1, threads); ++i) _workers.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (auto& w : _workers) w.join();
}

int WorkerPool::hardwareThreads() { return std::max(1, int(std::thread::hardware_concurrency())); }

void WorkerPool::takePieces() {
    // fetch_add hands each index to one thread only. With a count of 3, whoever draws 3 or more
    // stops.
    for (int i = _next.fetch_add(1); i < _count; i = _next.fetch_add(1)) (*_job)(i);
}

void WorkerPool::run(int count, const std::function<void(int)>& job) {
    if (count <= 0) return;
    if (_workers.empty() || count == 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _job = &job;
        _count = count;
        _next.store(0);
        // Every worker is counted, even one that wakes too late to get a piece, because each must
        // check in before run() may return.
        _busy = int(_workers.size());
        ++_generation;
    }
    _wake.notify_all();
    takePieces();
    std::unique_lock<std::mutex> lock(_mutex);
    // `job` belongs to the caller, so returning while a worker might still use it would leave a
    // dangling pointer.
    _done.wait(lock, [this] { return _busy == 0; });
    _job = nullptr;
}

void WorkerPool::workerLoop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        // Comparing generations ignores spurious wake-ups and keeps a worker from joining the same
        // run twice.
        _wake.wait(lock, [&] { return _stop || _generation != seen; });
        if (_stop) return;
        seen = _generation;
        lock.unlock();
        takePieces();
        lock.lock();
        if (--_busy == 0) _done.notify_one();
    }
}

}  // namespace engine
