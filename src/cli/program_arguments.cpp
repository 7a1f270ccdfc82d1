#include "cli/program_arguments.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>

#include "common/path_text.h"
#endif

namespace agi {

#ifdef _WIN32

ProgramArguments::ProgramArguments(int argc, const wchar_t* const* argv) {
    for (int i = 0; i < argc; ++i) {
        text_.push_back(utf8_from_wide(argv[i]));
    }
    for (const std::string& text : text_) {
        values_.push_back(text.c_str());
    }
    values_.push_back(nullptr);
}

namespace {

UINT console_code_page_before = 0;

void restore_console_code_page() {
    SetConsoleOutputCP(console_code_page_before);
}

}  // namespace

void use_utf8_console() {
    // No console (output to a file or a pipe, or a program started without one): nothing to set.
    console_code_page_before = GetConsoleOutputCP();
    if (console_code_page_before != 0 && console_code_page_before != CP_UTF8 &&
        SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(restore_console_code_page);
    }
}

#else

void use_utf8_console() {}

#endif

}  // namespace agi
