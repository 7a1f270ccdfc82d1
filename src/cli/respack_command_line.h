#pragma once

#include <optional>
#include <ostream>

#include "pack/build_settings.h"

namespace agi {

// The settings of the command line, or nothing when it asks for the usage text: then the
// reason, if any, and the usage text have been printed to `out`.
std::optional<BuildSettings> parse_respack_command_line(int argc, const char* const* argv,
                                                        std::ostream& out);

void print_respack_banner(std::ostream& out);

}  // namespace agi
