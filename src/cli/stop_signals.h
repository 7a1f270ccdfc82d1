#pragma once

namespace agi {

// Catches SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and the closing of the
// console) so that a build can end cleanly before its next record: the handler only notes the
// signal, and a wait on standard input ends at once. A signal the program was started with
// ignored (nohup, a background job) stays ignored. SIGPIPE is ignored, so that a standard output
// that cannot be written shows itself as a failed write.
void catch_stop_signals();

// The stop signal caught, or 0.
int caught_stop_signal();

// Ends the program as the signal would have without the handler: by the signal itself on POSIX
// systems (a shell sees 128 + the signal's number), with status 1 on Windows.
[[noreturn]] void end_by_stop_signal(int signal);

}  // namespace agi
