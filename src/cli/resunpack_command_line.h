#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

namespace agi {

struct UnpackSettings {
    bool check_only = false;            // -t: read and decode everything, write nothing
    std::optional<int> forced_version;  // -v2 or -v3
    std::filesystem::path game_path;
    std::filesystem::path output_path;  // empty with -t
};

// The settings of the command line, or nothing when it is not usable: then the reason, if any,
// and the usage text have been printed to `out`.
std::optional<UnpackSettings> parse_resunpack_command_line(int argc, const char* const* argv,
                                                           std::ostream& out);

void print_resunpack_banner(std::ostream& out);

}  // namespace agi
