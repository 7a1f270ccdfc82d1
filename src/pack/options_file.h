#pragma once

#include <filesystem>

#include "common/file.h"
#include "common/result.h"
#include "format/resource_options.h"

namespace agi {

// The options in `options_file`, read line by line whatever its size. A missing file allows
// compression; one that is there but cannot be read (a folder, a file of another owner) is an
// error, so that a compression=0 in it is not silently lost.
Result<ResourceOptions, FileError> read_resource_options(const std::filesystem::path& options_file);

}  // namespace agi
