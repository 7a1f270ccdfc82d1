#pragma once

#include <string>
#include <string_view>

#include "common/resource_kind.h"

namespace agi {

// "logic.12": the single file of one resource.
std::string resource_file_name(ResourceKind kind, int number);

// "logic.12.options": the options file beside a resource file.
std::string options_file_name(std::string_view resource_file);

// VOL file `number` of a game: "vol.3" beside four directory files, "KQ4VOL.3" beside the
// combined directory of the game with the ID "KQ4".
std::string vol_file_name(int number, std::string_view id = {});

// "KQ4DIR": the combined directory of the game with the ID "KQ4".
std::string combined_directory_name(std::string_view id);

}  // namespace agi
