// A small pool of worker threads for work split into independent pieces (the renderer's bands):
// run() hands the pieces out to the workers and the calling thread and returns when all are done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // `threads` counts the calling thread: 1 starts no worker and run() works alone.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int getThreadCount() const { return int(_workers.size()) + 1; }
    // job(i) for every i in [0, count), each exactly once, on any of the threads.
    void run(int count, const std::function<void(int)>& job);

    // The processor's hardware threads, at least 1.
    static int hardwareThreads();

private:
    void workerLoop();
    void takePieces();

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    uint64_t _generation = 0;  // one per run()
    int _busy = 0;             // workers still on the current run
    bool _stop = false;
    const std::function<void(int)>* _job = nullptr;
    int _count = 0;
    std::atomic<int> _next{0};
};

}  // namespace engine
