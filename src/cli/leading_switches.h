#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

namespace agi {

// Both programs take their switches before their paths: every argument from the first that
// begins with "-", up to the first that does not. These look at those switches before the
// command line is parsed, for what changes the run before anything is printed.

// Whether one of `spellings` (such as "-q" and "-Q") is among the switches.
bool leading_switch_given(int argc, const char* const* argv,
                          std::initializer_list<std::string_view> spellings);

// What -h, -H, --help and --version ask for, the first of them among the switches: the program
// then prints its usage text or "<program> <version>\n" and nothing else, and ends with status 0,
// whatever else the command line holds.
enum class InfoRequest { help, version };
std::optional<InfoRequest> info_request(int argc, const char* const* argv);

}  // namespace agi
