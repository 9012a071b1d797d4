#pragma once
// Background workers by task kind (one thread per kind, started on the first
// task). A task runs on its kind's worker in enqueue order; its callback, when
// given, runs afterwards on the main thread (through the director's scheduler).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace cocos2d {

class AsyncTaskPool {
public:
    enum class TaskType { TASK_IO = 0, TASK_NETWORK, TASK_OTHER, TASK_MAX_TYPE };
    using TaskCallBack = std::function<void(void*)>;

    static AsyncTaskPool* getInstance();
    // Stops every kind (a running task is waited for) and deletes the pool.
    static void destroyInstance();

    AsyncTaskPool();
    ~AsyncTaskPool();
    AsyncTaskPool(const AsyncTaskPool&) = delete;
    AsyncTaskPool& operator=(const AsyncTaskPool&) = delete;

    // Drops the queued tasks of the kind and waits for the running one; later
    // tasks start the worker again. Kinds outside the range are ignored.
    void stopTasks(TaskType type);
    void enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task);
    void enqueue(TaskType type, std::function<void()> task);

    // Tasks queued or running, over every kind (tests wait on it reaching 0).
    size_t pendingTasks() const;

private:
    struct Worker {
        std::thread thread;
        std::deque<std::function<void()>> tasks;
        unsigned generation = 0;  // a worker of an older generation ends
        int running = 0;
    };
    void workerLoop(int index, unsigned generation);

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    Worker _workers[static_cast<int>(TaskType::TASK_MAX_TYPE)];
};

}  // namespace cocos2d
