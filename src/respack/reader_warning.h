#pragma once

#include <ostream>

#include "pack/build_settings.h"

namespace agi {

// After a build of four directory files with version 3 headers, which not every reader reads:
// one line on `out` for each family of readers that will not read the build, why, and the
// switch that builds what they read. The build is read back from the output folder and judged
// as resunpack -t judges it. Other builds print nothing.
void print_reader_warnings(std::ostream& out, const BuildSettings& settings);

}  // namespace agi
