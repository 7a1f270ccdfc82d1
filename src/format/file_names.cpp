#include "format/file_names.h"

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

std::string vol_file_name(int number, std::string_view id) {
    if (id.empty()) {
        return "vol." + std::to_string(number);
    }
    return std::string(id) + "VOL." + std::to_string(number);
}

std::string combined_directory_name(std::string_view id) {
    return std::string(id) + "DIR";
}

}  // namespace agi
