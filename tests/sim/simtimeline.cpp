/*
 * Runs posted actions one at a time on a single worker thread, earliest deadline first and equal
 * deadlines in posting order.
 */
#include "simtimeline.h"

namespace sim {

void Timeline::post(Clock::time_point due, Action action)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace(due, std::move(action));
    if (!worker_) {
        worker_ = std::make_unique<std::thread>([this] { run(); });
        workerId_ = worker_->get_id();
    }
    // Wakes the worker even if it already waits for a deadline, because the new entry may be due
    // sooner.
    changed_.notify_all();
}

void Timeline::clear()
{
    std::unique_lock<std::mutex> lock(mutex_);
    pending_.clear();
    // An action that calls this would otherwise wait for itself. Other callers must not hold a
    // lock the running action needs.
    if (std::this_thread::get_id() != workerId_)
        changed_.wait(lock, [this] { return !running_; });
}

void Timeline::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (pending_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto next = pending_.begin();
        if (next->first > Clock::now()) {
            // A copy: clear() may free the entry while this waits, and the wait reads its deadline
            // again when it wakes.
            const Clock::time_point due = next->first;
            changed_.wait_until(lock, due);
            continue;
        }
        Action action = std::move(next->second);
        pending_.erase(next);
        running_ = true;
        // Unlocked so that the action can call post() or clear() itself.
        lock.unlock();
        action();
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

} // namespace sim
