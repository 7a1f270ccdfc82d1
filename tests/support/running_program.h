#pragma once

// A program that runs beside the test: its standard input is held open, so that the test can
// answer it line by line and see what it prints before each answer.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace agi::test {

// Whether RunningProgram can give a program a terminal as standard input: a pseudo-terminal,
// which POSIX systems have and Windows does not.
bool can_give_a_terminal();

class RunningProgram {
public:
    enum class Input {
        pipe,      // a pipe, which is no terminal
        terminal,  // a pseudo-terminal in its usual line mode (see can_give_a_terminal)
    };

    RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   Input input = Input::pipe);
    // Ends the program if it still runs.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void write_input(const std::string& text);
    // The program then sees the end of its standard input.
    void close_input();

    // Waits until standard output (or error) holds `text`, at most `seconds`; false when it
    // did not come. The text is read as ProgramResult's `output` is.
    bool wait_for_output(const std::string& text, int seconds = 60);
    bool wait_for_errors(const std::string& text, int seconds = 60);

    // What the program has printed so far.
    std::string output() const;
    std::string errors() const;

    // Whether the program has ended, looking again for `milliseconds` at most.
    bool has_ended(int milliseconds);

    // Closes standard input, waits for the end and gives everything the program printed.
    ProgramResult finish();

#ifndef _WIN32
    // Sends the program a signal.
    void send_signal(int signal);

    // After finish(): the signal that ended the program, or 0 when it exited.
    int ending_signal() const;
#endif

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace agi::test
