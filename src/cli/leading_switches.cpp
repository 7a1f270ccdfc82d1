/*
 * Both scans start after the program name and stop at the first argument not beginning with "-",
 * so an empty argument ends them too.
 */
#include "cli/leading_switches.h"

namespace agi {

bool leading_switch_given(int argc, const char* const* argv,
                          std::initializer_list<std::string_view> spellings) {
    for (int next = 1; next < argc && argv[next][0] == '-'; ++next) {
        for (const std::string_view spelling : spellings) {
            if (argv[next] == spelling) {
                return true;
            }
        }
    }
    return false;
}

std::optional<InfoRequest> info_request(int argc, const char* const* argv) {
    // The earliest match wins, so `--version -h` gives version; other switches are passed over.
    for (int next = 1; next < argc && argv[next][0] == '-'; ++next) {
        const std::string_view argument = argv[next];
        if (argument == "-h" || argument == "-H" || argument == "--help") {
            return InfoRequest::help;
        }
        if (argument == "--version") {
            return InfoRequest::version;
        }
    }
    return std::nullopt;
}

}  // namespace agi
