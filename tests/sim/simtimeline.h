#pragma once

// Things the amplifier does on its own after a while: leaving the bus and coming back when it
// restarts. One worker thread runs them at their time, outside the model's lock.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sim {

class Timeline
{
public:
    using Clock = std::chrono::steady_clock;
    using Action = std::function<void()>;

    void post(Clock::time_point due, Action action);
    // Drops what is pending and waits for an action that is running (unless called from it).
    void clear();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<Clock::time_point, Action> pending_;
    bool running_ = false;
    // Started on first use and never joined: the model it belongs to lives to the end of the
    // process, and so does this thread, asleep.
    std::unique_ptr<std::thread> worker_;
    std::thread::id workerId_;
};

} // namespace sim
