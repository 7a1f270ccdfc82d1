/*
 * Sends what a build reports to the report or the findings of the program's output, and answers
 * the build's questions about lost output and stop signals.
 */
#include "respack/standard_console.h"

#include <iostream>

#include "cli/stop_signals.h"
#include "respack/line_wait.h"
#include "respack/messages.h"

namespace agi {

void StandardConsole::pass_started(ResourceKind kind) {
    output_.report() << pass_heading(kind);
}

void StandardConsole::entry(ResourceKind kind, std::size_t number) {
    output_.report() << entry_line(kind, number);
}

void StandardConsole::compression_disabled() {
    output_.report() << kCompressionDisabled;
}

void StandardConsole::record_failed(const BuildFailure& failure) {
    // Flushed first, so the user sees the message before the program waits.
    output_.findings() << respack_message(failure) << std::flush;
    // The prompt goes to standard error, so that standard output sent to a file does not take it
    // in.
    wait_for_line(std::cerr);
}

void StandardConsole::warn(const BuildFailure& failure) {
    output_.findings() << respack_message(failure);
}

void StandardConsole::diagnostic(const Diagnostic& diagnostic) {
    output_.findings() << diagnostic_line(diagnostic);
}

// Output is buffered, so a failed write may show in the stream's state only after a flush.
bool StandardConsole::told_whole() {
    std::cout.flush();
    return static_cast<bool>(std::cout);
}

bool StandardConsole::stop_requested() {
    return caught_stop_signal() != 0;
}

}  // namespace agi
