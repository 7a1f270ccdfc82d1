#pragma once

#include <filesystem>

#include "common/header_version.h"

namespace agi {

// The settings of one build, filled from the command line before any file is touched and
// unchanged from then on.
struct BuildSettings {
    HeaderVersion version = HeaderVersion::v2;
    bool compress = false;
    bool one_big_vol = false;
    std::filesystem::path resource_path;
    std::filesystem::path dir_path;
    std::filesystem::path output_path;
};

}  // namespace agi
