#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Ends the test program with a failure when a test has not finished within its bound. A fault
// that keeps a nested wait going (a request never ended, a retry loop) cannot be failed from
// inside the test, which never gets control back; without this the test would hang until the
// test runner kills it. Make one for the span of a test (e.g. from init() to cleanup()).
class Deadline
{
public:
    // Above the 60 s that the fixtures give a single wait, so their own message comes first, with
    // room for the two or three whole-record loads a case may wait for on a loaded machine.
    static constexpr int kDefaultMs = 150000;

    explicit Deadline(std::string what, int ms = kDefaultMs)
        : m_what(std::move(what))
        , m_watch([this, ms] { watch(ms); })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_done = true;
        }
        m_changed.notify_all();
        m_watch.join();
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    // One deadline over the current test function: started from init(), ended from cleanup().
    static void startTest(const char *function, const char *row)
    {
        current().reset(); // the previous one first, so only one watch runs at a time
        current().reset(new Deadline(std::string(function ? function : "") + (row && *row ? "(" + std::string(row) + ")" : std::string())));
    }
    static void endTest() { current().reset(); }

private:
    static std::unique_ptr<Deadline> &current()
    {
        static std::unique_ptr<Deadline> deadline;
        return deadline;
    }

    void watch(int ms)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; }))
            return;
        std::fprintf(stderr, "FAIL!  : %s did not end within %d ms: a wait never ended\n", m_what.c_str(), ms);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    std::string m_what;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_watch; // last: started once the members above exist
};
