#pragma once

#include <ostream>

namespace agi {

// Waits until the user answers with one line on standard input: reads through its end, so that
// one line answers one wait. At the end of standard input (or when it cannot be read) it returns
// at once, so that a run with no one at the keyboard goes on. When standard input is a terminal,
// `prompt_to` first gets a short prompt, as the user would otherwise see a program that seems to
// hang. A stop signal ends the wait at once, also one that comes just as it begins.
void wait_for_line(std::ostream& prompt_to);

}  // namespace agi
