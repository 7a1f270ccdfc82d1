#pragma once

#include <filesystem>

namespace agi {

// The settings of one build, filled from the command line before any file is touched.
struct BuildSettings {
    int header_version = 2;  // 2 or 3
    bool compress = false;
    bool one_big_vol = false;
    std::filesystem::path resource_path;
    std::filesystem::path dir_path;
    std::filesystem::path output_path;
    // One-big-VOL mode only: the VOL file being filled. Starts at 0, never lowered.
    int current_vol = 0;
};

}  // namespace agi
