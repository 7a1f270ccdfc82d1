#pragma once

#include <ostream>

#include "cli/leading_switches.h"
#include "common/result.h"
#include "pack/build_settings.h"

namespace agi {

// Why a command line gives no build. The reason, if any, and the usage text have been printed.
enum class CommandLineRefusal {
    no_arguments,  // the usage text alone, as asked for
    mistake,       // an invalid option, a switch after the paths, too few or empty paths, a bad -g,
                   // -c or -g without -v3
};

// The settings of the command line, or why it gives none (on `out`). Arguments after the three
// paths are ignored, with a line on `warnings`, unless one begins with "-": a switch there is a
// mistake.
Result<BuildSettings, CommandLineRefusal> parse_respack_command_line(int argc,
                                                                     const char* const* argv,
                                                                     std::ostream& out,
                                                                     std::ostream& warnings);

void print_respack_banner(std::ostream& out);

// The usage text for -h and --help, "respack 1.2\n" for --version.
void print_respack_info(std::ostream& out, InfoRequest request);

}  // namespace agi
