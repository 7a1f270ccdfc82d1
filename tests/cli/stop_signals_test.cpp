// A wait on standard input that a stop signal ends at once: one that comes during the wait, and
// one that came just before it, before the read could begin to wait. A program of its own, as
// the signal caught stays caught for the rest of the process.

#include "cli/stop_signals.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#endif

namespace agi {
namespace {

#ifndef _WIN32

// Standard input from a pipe that gives nothing until `answer_after`, then a line (so that a
// wait the signal does not end still ends, with a byte), or nothing at all when it goes first.
class SilentInput {
public:
    explicit SilentInput(std::chrono::milliseconds answer_after) {
        int ends[2];
        if (pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        saved_ = dup(STDIN_FILENO);
        dup2(ends[0], STDIN_FILENO);
        close(ends[0]);
        writer_ = std::thread([this, write_end = ends[1], answer_after] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!gone_.wait_for(lock, answer_after, [this] { return going_; })) {
                static_cast<void>(write(write_end, "x\n", 2));
            }
            close(write_end);
        });
    }
    ~SilentInput() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            going_ = true;
        }
        gone_.notify_one();
        writer_.join();
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    SilentInput(const SilentInput&) = delete;
    SilentInput& operator=(const SilentInput&) = delete;

private:
    int saved_ = -1;
    std::mutex mutex_;
    std::condition_variable gone_;
    bool going_ = false;
    std::thread writer_;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(StopSignals, AStopSignalEndsTheReadOfStandardInputAtOnceWheneverItComes) {
    catch_stop_signals();
    ASSERT_EQ(caught_stop_signal(), 0);
    {
        SCOPED_TRACE("during the wait");
        SilentInput input(std::chrono::seconds(5));
        const pthread_t reader = pthread_self();
        std::thread stopper([reader] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pthread_kill(reader, SIGINT);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read_input_byte(), std::nullopt);
        EXPECT_LT(seconds_since(start), 4.0);
        stopper.join();
        EXPECT_EQ(caught_stop_signal(), SIGINT);
        EXPECT_FALSE(input_ended());
    }
    {
        // The signal is caught now, as one that came after the last look at it and before the
        // read began.
        SCOPED_TRACE("before the wait");
        SilentInput input(std::chrono::seconds(5));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(read_input_byte(), std::nullopt);
        EXPECT_LT(seconds_since(start), 4.0);
    }
}

#else

TEST(StopSignals, AStopSignalEndsTheReadOfStandardInputAtOnceWheneverItComes) {
    GTEST_SKIP() << "no signal can be sent to a thread on Windows; the console's Ctrl+C is left "
                    "to a person at a console";
}

#endif

}  // namespace
}  // namespace agi
