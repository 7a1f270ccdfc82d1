/*
 * Starts a program with pipes, or a pseudo-terminal as its input, and lets a test talk to it while
 * it runs. The Windows and POSIX halves keep the same shape: the constructor starts the program,
 * then one reader thread per output stream copies what arrives into a StreamText until the stream
 * ends. The test's calls wait on those texts under their mutexes, so they never read the pipes
 * themselves. finish() closes the input, waits for the process and then for both streams to end.
 * The destructor joins the readers, which hold references into State, before State goes.
 */
#include "support/running_program.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
// POSIX leaves it to the program to declare this; passing it to posix_spawn gives the started
// program the test's own environment.
extern char** environ;
#endif

namespace agi::test {
namespace fs = std::filesystem;

namespace {

// What one of the program's output streams has carried so far, filled by a thread of its own
// so that neither pipe can fill up while the test waits on the other.
class StreamText {
public:
    void append(const char* bytes, std::size_t count) {
        {
            const std::lock_guard lock(mutex_);
            text_.append(bytes, count);
        }
        // Notified after the lock is released, so that a woken waiter does not at once block on
        // the mutex.
        changed_.notify_all();
    }
    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }
    std::string text() const {
        const std::lock_guard lock(mutex_);
        return as_read(text_);
    }
    // Searches the whole text at each wake-up, so a match split between two reads is still found.
    // The end of the stream also stops the wait, since nothing more can come; the second search,
    // under the same lock, then tells a match from a mere end or a timeout.
    bool wait_for(const std::string& wanted, int seconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] {
            return as_read(text_).find(wanted) != std::string::npos || closed_;
        }) && as_read(text_).find(wanted) != std::string::npos;
    }
    void wait_until_closed() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_; });
    }

private:
    // Applied to the whole text and not to each chunk: a CR at the end of one read and the LF at
    // the start of the next still become one LF.
    static std::string as_read(const std::string& bytes) {
#ifdef _WIN32
        return text_mode_read(bytes);
#else
        return bytes;
#endif
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
    // Set once by the reader thread at the end of its stream; text_ does not grow after that.
    bool closed_ = false;
};

}  // namespace

#ifdef _WIN32

bool can_give_a_terminal() {
    return false;
}

struct RunningProgram::State {
    HANDLE process = nullptr;
    HANDLE input = nullptr;  // the test's end of the program's standard input
    StreamText output;
    StreamText errors;
    std::thread output_reader;
    std::thread errors_reader;
};

namespace {

// A pipe whose end `child_end` (0 read, 1 write) the program inherits.
void make_pipe(HANDLE ends[2], int child_end) {
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&ends[0], &ends[1], &attributes, 0)) {
        throw std::runtime_error("cannot make a pipe");
    }
    // The test's end must not be inherited: a program holding the write end of its own standard
    // input would never see that input end.
    SetHandleInformation(ends[1 - child_end], HANDLE_FLAG_INHERIT, 0);
}

void read_all(HANDLE from, StreamText& into) {
    char buffer[4096];
    DWORD count = 0;
    // When the last write end is closed and the pipe is drained, ReadFile fails, which is the
    // usual way out of this loop.
    while (ReadFile(from, buffer, sizeof(buffer), &count, nullptr) && count > 0) {
        into.append(buffer, count);
    }
    CloseHandle(from);
    into.close();
}

}  // namespace

RunningProgram::RunningProgram(const fs::path& program, const std::vector<std::string>& args,
                               Input input)
    : state_(std::make_unique<State>()) {
    if (input == Input::terminal) {
        throw std::runtime_error("no pseudo-terminal on Windows");
    }
    HANDLE in[2];
    HANDLE out[2];
    HANDLE err[2];
    make_pipe(in, 0);
    make_pipe(out, 1);
    make_pipe(err, 1);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in[0];
    startup.hStdOutput = out[1];
    startup.hStdError = err[1];
    PROCESS_INFORMATION process{};
    std::wstring command_line = windows_command_line(program, args);
    const bool started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    // The program has its own copies now. If the test kept these write ends open, the readers
    // would never reach the end of the streams.
    CloseHandle(in[0]);
    CloseHandle(out[1]);
    CloseHandle(err[1]);
    if (!started) {
        CloseHandle(in[1]);
        CloseHandle(out[0]);
        CloseHandle(err[0]);
        throw std::runtime_error("cannot start " + program.string());
    }
    CloseHandle(process.hThread);
    state_->process = process.hProcess;
    state_->input = in[1];
    state_->output_reader = std::thread(read_all, out[0], std::ref(state_->output));
    state_->errors_reader = std::thread(read_all, err[0], std::ref(state_->errors));
}

RunningProgram::~RunningProgram() {
    // Ending the program comes before the joins, as the readers return only once its ends of the
    // pipes are closed.
    if (WaitForSingleObject(state_->process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(state_->process, 124);
    }
    close_input();
    state_->output_reader.join();
    state_->errors_reader.join();
    CloseHandle(state_->process);
}

void RunningProgram::write_input(const std::string& text) {
    DWORD written = 0;
    if (!WriteFile(state_->input, text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) ||
        written != text.size()) {
        throw std::runtime_error("cannot write the program's standard input");
    }
}

void RunningProgram::close_input() {
    if (state_->input != nullptr) {
        CloseHandle(state_->input);
        // Null marks the handle as closed, so that the destructor may call this again after
        // finish().
        state_->input = nullptr;
    }
}

bool RunningProgram::has_ended(int milliseconds) {
    return WaitForSingleObject(state_->process, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

ProgramResult RunningProgram::finish() {
    close_input();
    WaitForSingleObject(state_->process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(state_->process, &code);
    state_->output.wait_until_closed();
    state_->errors.wait_until_closed();
    ProgramResult result;
    // Codes from 0xC0000000 up are how Windows reports a crash: 3 stays 3, while 0xC0000005
    // (access violation) gives -1.
    result.exit_status = code >= 0xC0000000u ? -1 : static_cast<int>(code);
    result.output = state_->output.text();
    result.errors = state_->errors.text();
    return result;
}

#else

bool can_give_a_terminal() {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0) {
        return false;
    }
    close(terminal);
    return true;
}

struct RunningProgram::State {
    pid_t pid = 0;
    // True once waitpid has collected the program. A second waitpid for it would fail, so
    // has_ended() and finish() look here first; wait_status is read only after this is set.
    bool ended = false;
    int wait_status = 0;
    int input = -1;  // the test's end of the program's standard input
    StreamText output;
    StreamText errors;
    std::thread output_reader;
    std::thread errors_reader;
};

namespace {

void make_pipe(int ends[2]) {
    // Close-on-exec keeps the test's ends out of the started program, which could otherwise hold
    // its own input open.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
}

void read_all(int from, StreamText& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(from, buffer, sizeof(buffer));
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(from);
    into.close();
}

// The program's end of a pseudo-terminal in line mode, and the test's end in `master`.
int open_terminal(int& master) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The other end can be opened only after grantpt and unlockpt. O_NOCTTY keeps it from becoming
    // the test's controlling terminal.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    const char* name = ptsname(master);
    const int terminal = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        throw std::runtime_error("cannot open the pseudo-terminal's other end");
    }
    return terminal;
}

}  // namespace

RunningProgram::RunningProgram(const fs::path& program, const std::vector<std::string>& args,
                               Input input)
    : state_(std::make_unique<State>()) {
    int in[2];
    if (input == Input::terminal) {
        // Same layout as a pipe, the program's end in in[0] and the test's in in[1], so the steps
        // below serve both kinds of input.
        in[0] = open_terminal(in[1]);
    } else {
        make_pipe(in);
    }
    int out[2];
    int err[2];
    make_pipe(out);
    make_pipe(err);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose the close-on-exec flag: 0, 1 and 2 stay open in the program
    // while the originals close.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argv_text{program.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of argv_text, which must not change from here until the spawn.
    for (std::string& arg : argv_text) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int spawn_error =
        posix_spawn(&state_->pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawn_error != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        throw std::runtime_error("cannot start " + program.string());
    }
    state_->input = in[1];
    state_->output_reader = std::thread(read_all, out[0], std::ref(state_->output));
    state_->errors_reader = std::thread(read_all, err[0], std::ref(state_->errors));
}

RunningProgram::~RunningProgram() {
    // has_ended(0) also collects a program that has just ended, so the signal goes only to a pid
    // not yet waited for.
    if (!has_ended(0)) {
        kill(state_->pid, SIGKILL);
        while (waitpid(state_->pid, &state_->wait_status, 0) < 0 && errno == EINTR) {
        }
    }
    close_input();
    state_->output_reader.join();
    state_->errors_reader.join();
}

void RunningProgram::write_input(const std::string& text) {
    std::size_t done = 0;
    // write may take only part of the text: if 4 of 10 bytes go, the next round sends the 6 from
    // offset 4.
    while (done < text.size()) {
        const ssize_t count = write(state_->input, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            throw std::runtime_error("cannot write the program's standard input");
        }
        done += static_cast<std::size_t>(count);
    }
}

void RunningProgram::close_input() {
    if (state_->input >= 0) {
        close(state_->input);
        state_->input = -1;
    }
}

// Looks before it checks the clock, so 0 milliseconds still gives one look; 25 gives looks at
// about 0, 10, 20 and 30.
bool RunningProgram::has_ended(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!state_->ended) {
        if (waitpid(state_->pid, &state_->wait_status, WNOHANG) == state_->pid) {
            state_->ended = true;
        } else if (std::chrono::steady_clock::now() >= until) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return state_->ended;
}

ProgramResult RunningProgram::finish() {
    // First, because a program that reads to the end of its input would otherwise never exit.
    close_input();
    if (!state_->ended) {
        while (waitpid(state_->pid, &state_->wait_status, 0) < 0 && errno == EINTR) {
        }
        state_->ended = true;
    }
    // Output may still lie in the pipes after the program has ended; the texts are complete only
    // when both readers are done.
    state_->output.wait_until_closed();
    state_->errors.wait_until_closed();
    ProgramResult result;
    result.exit_status = WIFEXITED(state_->wait_status) ? WEXITSTATUS(state_->wait_status) : -1;
    result.output = state_->output.text();
    result.output_bytes = result.output;
    result.errors = state_->errors.text();
    return result;
}

void RunningProgram::send_signal(int signal) {
    kill(state_->pid, signal);
}

int RunningProgram::ending_signal() const {
    // Gives 0 also while the program has not been seen to end; has_ended() returning true is
    // enough, finish() is not required.
    return state_->ended && WIFSIGNALED(state_->wait_status) ? WTERMSIG(state_->wait_status) : 0;
}

#endif

// From here on the code serves both systems, as each State has the same output and errors members.
bool RunningProgram::wait_for_output(const std::string& text, int seconds) {
    return state_->output.wait_for(text, seconds);
}

bool RunningProgram::wait_for_errors(const std::string& text, int seconds) {
    return state_->errors.wait_for(text, seconds);
}

std::string RunningProgram::output() const {
    return state_->output.text();
}

std::string RunningProgram::errors() const {
    return state_->errors.text();
}

}  // namespace agi::test
