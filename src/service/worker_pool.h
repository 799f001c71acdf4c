#pragma once
// A fixed set of worker threads taking tasks in order. Each worker keeps state of its own (the
// projects it has loaded), so no two tasks share a document.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace strellis::service {

template <typename State> class WorkerPool {
public:
    using Task = std::function<void(State&)>;

    explicit WorkerPool(int workers) {
        for (int i = 0; i < std::max(workers, 1); ++i)
            FThreads.emplace_back([this] { Work(); });
    }
    ~WorkerPool() { Close(); }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(Task task) {
        {
            std::lock_guard lock(FMutex);
            FTasks.push_back(std::move(task));
        }
        FWake.notify_one();
    }

    // Runs the tasks already posted, then ends the workers.
    void Close() {
        {
            std::lock_guard lock(FMutex);
            if (FClosed)
                return;
            FClosed = true;
        }
        FWake.notify_all();
        for (std::thread& thread : FThreads)
            thread.join();
    }

private:
    void Work() {
        State state;
        for (;;) {
            Task task;
            {
                std::unique_lock lock(FMutex);
                FWake.wait(lock, [this] { return FClosed || !FTasks.empty(); });
                if (FTasks.empty())
                    return;
                task = std::move(FTasks.front());
                FTasks.pop_front();
            }
            task(state);
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<Task> FTasks;
    bool FClosed = false;
    std::vector<std::thread> FThreads;
};

} // namespace strellis::service
