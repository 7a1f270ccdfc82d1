#include "cli/stop_signals.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace agi {
namespace {

volatile std::sig_atomic_t caught_signal = 0;

#ifdef _WIN32

HANDLE main_thread = nullptr;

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
    if (main_thread != nullptr) {
        CancelSynchronousIo(main_thread);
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
