#pragma once

#include <functional>
#include <ostream>

namespace agi {

// Where a build prints its messages, and how it waits for the user after a failed record.
class Console {
public:
    // `wait_for_key` reads one character; it is called after `out` has been flushed.
    Console(std::ostream& out, std::function<void()> wait_for_key)
        : out_(out), wait_for_key_(std::move(wait_for_key)) {}

    std::ostream& out() { return out_; }

    // Flushes the output first, so the user sees the message before the program waits.
    void wait_for_key() {
        out_.flush();
        wait_for_key_();
    }

private:
    std::ostream& out_;
    std::function<void()> wait_for_key_;
};

// Standard output, and one character read from standard input (at once at its end).
Console standard_console();

}  // namespace agi
