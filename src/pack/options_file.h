#pragma once

#include <filesystem>

#include "format/resource_options.h"

namespace agi {

// The options in `options_file`; a file that is missing or cannot be read allows compression.
ResourceOptions read_resource_options(const std::filesystem::path& options_file);

}  // namespace agi
