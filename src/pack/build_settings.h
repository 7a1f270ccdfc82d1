#pragma once

#include <filesystem>
#include <string>

#include "common/header_version.h"

namespace agi {

// The settings of one build, filled from the command line before any file is touched and
// unchanged from then on.
struct BuildSettings {
    HeaderVersion version = HeaderVersion::v2;
    bool compress = false;
    bool one_big_vol = false;
    // Empty: four directory files with vol.N. Otherwise the game's ID (1 to 5 letters or digits,
    // upper case): one combined directory file <ID>DIR with <ID>VOL.N, as version 3 games ship.
    std::string game_id;
    std::filesystem::path resource_path;
    std::filesystem::path dir_path;
    std::filesystem::path output_path;
};

}  // namespace agi
