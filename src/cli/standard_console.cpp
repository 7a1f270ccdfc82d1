#include "cli/standard_console.h"

#include "cli/line_wait.h"
#include "cli/respack_messages.h"

namespace agi {

void StandardConsole::record_failed(const BuildFailure& failure) {
    // Flushed first, so the user sees the message before the program waits.
    std::cout << respack_message(failure) << std::flush;
    wait_for_line(std::cerr);
}

void StandardConsole::warn(const BuildFailure& failure) {
    std::cout << respack_message(failure);
}

}  // namespace agi
