#pragma once

#include <string>
#include <string_view>

#include "common/resource_kind.h"

namespace agi {

// "logic.12": the single file of one resource.
std::string resource_file_name(ResourceKind kind, int number);

// "logic.12.options": the options file beside a resource file.
std::string options_file_name(std::string_view resource_file);

// "vol.3"
std::string vol_file_name(int number);

}  // namespace agi
