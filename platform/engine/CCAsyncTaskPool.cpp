/*
 * Runs queued functions on one background thread per task kind, with one mutex guarding the queues
 * and one condition variable waking the workers. Adding a task starts the kind's thread if it has
 * none, and workerLoop takes tasks from the front and runs them with the mutex released. Stopping
 * a kind raises its generation number, which a worker compares with the one it was started with.
 */
#include "engine/CCAsyncTaskPool.h"

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"

namespace cocos2d {
namespace {

AsyncTaskPool* s_sharedAsyncTaskPool = nullptr;
std::mutex s_asyncTaskPoolMutex;

constexpr int kAsyncTaskKinds = static_cast<int>(AsyncTaskPool::TaskType::TASK_MAX_TYPE);

}  // namespace

AsyncTaskPool* AsyncTaskPool::getInstance() {
    std::lock_guard<std::mutex> lock(s_asyncTaskPoolMutex);
    if (s_sharedAsyncTaskPool == nullptr) s_sharedAsyncTaskPool = new AsyncTaskPool();
    return s_sharedAsyncTaskPool;
}

void AsyncTaskPool::destroyInstance() {
    AsyncTaskPool* pool = nullptr;
    {
        // Only the pointer swap happens under the lock. The destructor joins the workers, and a
        // task calling getInstance during that wait would otherwise deadlock.
        std::lock_guard<std::mutex> lock(s_asyncTaskPoolMutex);
        pool = s_sharedAsyncTaskPool;
        s_sharedAsyncTaskPool = nullptr;
    }
    delete pool;
}

AsyncTaskPool::AsyncTaskPool() = default;

AsyncTaskPool::~AsyncTaskPool() {
    for (int i = 0; i < kAsyncTaskKinds; ++i) stopTasks(static_cast<TaskType>(i));
}

void AsyncTaskPool::stopTasks(TaskType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kAsyncTaskKinds) return;
    std::thread finishing;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        Worker& w = _workers[index];
        w.tasks.clear();
        if (!w.thread.joinable()) return;
        ++w.generation;  // the running worker ends after its task
        // Moving the thread out leaves w.thread not joinable, so the next enqueue starts a fresh
        // worker. The join has to come after the lock is released, because the worker needs _mutex
        // to finish its loop.
        finishing = std::move(w.thread);
    }
    _wake.notify_all();
    if (finishing.get_id() == std::this_thread::get_id()) {
        finishing.detach();  // stopped from one of its own tasks
    } else {
        finishing.join();
    }
}

void AsyncTaskPool::enqueue(TaskType type, TaskCallBack callback, void* callbackParam, std::function<void()> task) {
    std::function<void()> whole = [task = std::move(task), callback = std::move(callback), callbackParam]() {
        if (task) task();
        if (!callback) return;
        // The callback belongs to the main thread.
        Director::postToMainThread([callback, callbackParam]() { callback(callbackParam); });
    };
    enqueue(type, std::move(whole));
}

void AsyncTaskPool::enqueue(TaskType type, std::function<void()> task) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kAsyncTaskKinds) return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        Worker& w = _workers[index];
        w.tasks.push_back(std::move(task));
        if (!w.thread.joinable()) {
            const unsigned generation = w.generation;
            w.thread = std::thread([this, index, generation] { workerLoop(index, generation); });
        }
    }
    // Workers of every kind wait on the same condition variable, so waking just one could pick a
    // kind with nothing to do.
    _wake.notify_all();
}

size_t AsyncTaskPool::pendingTasks() const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    // A running task has already left its queue, so it is counted separately; a callback posted to
    // the main thread is not counted.
    for (const Worker& w : _workers) n += w.tasks.size() + static_cast<size_t>(w.running);
    return n;
}

void AsyncTaskPool::workerLoop(int index, unsigned generation) {
    std::unique_lock<std::mutex> lock(_mutex);
    Worker& w = _workers[index];
    for (;;) {
        _wake.wait(lock, [&] { return w.generation != generation || !w.tasks.empty(); });
        // Checked before taking a task, so an outdated worker leaves newly queued tasks to its
        // successor.
        if (w.generation != generation) return;
        std::function<void()> task = std::move(w.tasks.front());
        w.tasks.pop_front();
        ++w.running;
        lock.unlock();
        if (task) task();
        lock.lock();
        --w.running;
    }
}

}  // namespace cocos2d
