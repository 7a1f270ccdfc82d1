/*
 * Builds bare file names, without a folder, from fixed text and plain decimal numbers: 7 gives
 * "vol.7", with no padding zeros.
 */
#include "common/file_names.h"

namespace agi {

std::string resource_file_name(ResourceKind kind, int number) {
    std::string name(kind_name(kind));
    name += '.';
    name += std::to_string(number);
    return name;
}

std::string options_file_name(std::string_view resource_file) {
    std::string name(resource_file);
    name += ".options";
    return name;
}

std::string vol_file_name(int number) {
    return "vol." + std::to_string(number);
}

}  // namespace agi
