#pragma once

#include <string>
#include <vector>

namespace agi {

#ifdef _WIN32
// The program's arguments as UTF-8 text, the form the command-line parsers take (and the form
// argv has elsewhere). On Windows the programs start at wmain and get their arguments wide: the
// narrow ones would come in the ANSI code page, which loses letters such as "Ü" in a folder's
// name.
class ProgramArguments {
public:
    ProgramArguments(int argc, const wchar_t* const* argv);

    int count() const { return static_cast<int>(text_.size()); }
    const char* const* values() const { return values_.data(); }

private:
    std::vector<std::string> text_;
    std::vector<const char*> values_;  // into text_, ended by a null pointer as argv is
};
#endif

// Makes the console show what the programs print as UTF-8, which is how they print paths: on
// Windows it sets the console's output code page for the run and puts the old one back at exit;
// elsewhere the terminal already takes UTF-8.
void use_utf8_console();

}  // namespace agi
