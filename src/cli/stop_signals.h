#pragma once

#include <optional>

namespace agi {

// Catches SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and the closing of the
// console) so that a build can end cleanly before its next record: the handler only notes the
// signal, and a wait on standard input ends at once. A signal the program was started with
// ignored (nohup, a background job) stays ignored. SIGPIPE is ignored, so that a standard output
// that cannot be written shows itself as a failed write.
void catch_stop_signals();

// The stop signal caught, or 0.
int caught_stop_signal();

// One byte of standard input for a wait that a stop signal ends at once: nothing at its end
// (and at every call after it), when it cannot be read, or once a stop signal is caught, also
// one caught just before the call, before the read could begin to wait. A signal the program
// was started with ignored stays ignored and does not end it.
std::optional<char> read_input_byte();

// Whether read_input_byte has met the end of standard input (or could not read it).
bool input_ended();

// Ends the program as the signal would have without the handler: by the signal itself on POSIX
// systems (a shell sees 128 + the signal's number), with status 1 on Windows.
[[noreturn]] void end_by_stop_signal(int signal);

}  // namespace agi
