#include "cli/stop_signals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <pthread.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace agi {
namespace {

volatile std::sig_atomic_t caught_signal = 0;
bool ended = false;  // standard input, as read_input_byte met it

#ifdef _WIN32

HANDLE main_thread = nullptr;
// Whether the main thread is in read_input_byte, from before it looks at caught_signal until
// its read has returned.
std::atomic<bool> reading_input{false};

// Runs on a thread of its own. A wait on standard input is cancelled so that the main thread
// sees the stop; for the closing of the console, whose process ends when the handler returns,
// the handler waits for the main thread to end the program.
BOOL WINAPI note_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            caught_signal = SIGINT;
            break;
        case CTRL_BREAK_EVENT:
            caught_signal = SIGBREAK;
            break;
        case CTRL_CLOSE_EVENT:
            caught_signal = SIGTERM;
            break;
        default:
            return FALSE;
    }
    // The main thread may be about to read rather than in the read already, where there is
    // nothing to cancel yet: cancel until it has left the read (for two seconds at most).
    for (int tries = 0; main_thread != nullptr && reading_input && tries < 2000; ++tries) {
        CancelSynchronousIo(main_thread);
        Sleep(1);
    }
    if (event == CTRL_CLOSE_EVENT) {
        Sleep(INFINITE);
    }
    return TRUE;
}

#else

extern "C" void note_signal(int signal) {
    caught_signal = signal;
}

#endif

}  // namespace

void catch_stop_signals() {
#ifdef _WIN32
    main_thread = OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId());
    SetConsoleCtrlHandler(note_console_event, TRUE);
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a read of standard input that the signal interrupts ends.
        action.sa_flags = 0;
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int caught_stop_signal() {
    return caught_signal;
}

#ifdef _WIN32

std::optional<char> read_input_byte() {
    if (ended) {
        return std::nullopt;
    }
    reading_input = true;
    const int c = caught_signal == 0 ? std::getchar() : EOF;
    reading_input = false;
    if (caught_signal != 0) {
        return std::nullopt;
    }
    if (c == EOF) {
        ended = true;
        return std::nullopt;
    }
    return static_cast<char>(c);
}

#else

// The stop signals are held back but while pselect waits, which lets them through and ends at
// once with one that comes: one that comes before the wait begins is already noted then, and
// one that comes between the wait and the read is noted when they are let through again, before
// the next call.
std::optional<char> read_input_byte() {
    if (ended) {
        return std::nullopt;
    }
    sigset_t stops;
    sigset_t previous;
    sigemptyset(&stops);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stops, signal);
    }
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    while (caught_signal == 0) {
        fd_set input;
        FD_ZERO(&input);
        FD_SET(STDIN_FILENO, &input);
        // Readable, or no standard input to wait on (read() then says so); another signal
        // waits again.
        if (pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &previous) >= 0 ||
            errno != EINTR) {
            break;
        }
    }
    std::optional<char> byte;
    if (caught_signal == 0) {
        char c = 0;
        ssize_t got = 0;
        do {
            got = read(STDIN_FILENO, &c, 1);
        } while (got < 0 && errno == EINTR);
        if (got == 1) {
            byte = c;
        } else {
            ended = true;
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return caught_signal == 0 ? byte : std::nullopt;
}

#endif

bool input_ended() {
    return ended;
}

void end_by_stop_signal(int signal) {
#ifdef _WIN32
    (void)signal;
    std::_Exit(1);
#else
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal);
#endif
}

}  // namespace agi
