#pragma once

#include <string>

#include "pack/build_failure.h"

namespace agi {

// The exact text respack prints for a failure. Those that end the build with a directory file
// have no line end.
std::string respack_message(const BuildFailure& failure);

}  // namespace agi
