#include "respack/line_wait.h"

#include <optional>

#include "cli/stop_signals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace agi {
namespace {

bool standard_input_is_terminal() {
#ifdef _WIN32
    // Only a console has a console mode; _isatty also says yes for NUL, which is no one.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

}  // namespace

void wait_for_line(std::ostream& prompt_to) {
    // A terminal at its end answers at once: no prompt for a wait that does not wait.
    const bool prompted = standard_input_is_terminal() && !input_ended();
    if (prompted) {
        prompt_to << "Press Enter to continue..." << std::flush;
    }
    // A Windows console hands over a whole line too, its CR LF turned into LF by text mode. A
    // stop signal ends the wait at once, whenever it comes.
    std::optional<char> c = read_input_byte();
    while (c && *c != '\n') {
        c = read_input_byte();
    }
    // Enter has moved the terminal to a new line; the end of input (Ctrl+D) has not.
    if (prompted && input_ended()) {
        prompt_to << "\n" << std::flush;
    }
}

}  // namespace agi
