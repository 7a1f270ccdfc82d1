#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "cli/leading_switches.h"
#include "common/header_version.h"
#include "render/picture_drawing.h"
#include "resunpack/sounds.h"

namespace agi {

struct UnpackSettings {
    bool check_only = false;                      // -t: read and decode everything, write nothing
    bool diff = false;                            // --diff: compare two games, write nothing
    bool json = false;                            // --json: the check or the diff as JSON
    std::optional<HeaderVersion> forced_version;  // -v2 or -v3
    std::optional<PictureRules> png;              // --png, --png=scummvm: draw, not extract
    bool source = false;                          // --source: logics as source text
    std::optional<SoundOutput> sounds;            // --wav, --wav=scummvm, --midi: sounds
    std::filesystem::path game_path;
    std::filesystem::path output_path;  // empty with -t; the second game with --diff
};

// The settings of the command line, or nothing when it is not usable: then the reason, if any,
// and the usage text have been printed to `out`.
std::optional<UnpackSettings> parse_resunpack_command_line(int argc, const char* const* argv,
                                                           std::ostream& out);

void print_resunpack_banner(std::ostream& out);

// The usage text for -h and --help, "resunpack 1.2\n" for --version.
void print_info(std::ostream& out, InfoRequest request);

}  // namespace agi
