#pragma once

#include <string>
#include <string_view>

namespace agi {

// A path as a word of a command line that a person pastes into the console, so that the command
// runs as shown: a path that begins with "-" gets "./" in front ("./-out"), so that no program
// takes it for a switch, and one that holds a blank or a character the shell reads (a quote,
// "$", "*", ";", ...) is quoted. For a POSIX shell it is put in single quotes, each ' in it
// written '\''; on Windows, for its console and the C runtime's reading of a command line, it is
// put in double quotes (which no Windows name holds), the backslashes at its end doubled, and
// ".\" goes in front instead.
std::string command_word(std::string_view path);

}  // namespace agi
