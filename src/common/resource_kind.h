#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace agi {

// The index fixes the order in which a build processes the kinds.
enum class ResourceKind : std::uint8_t { logic = 0, picture = 1, view = 2, sound = 3 };

inline constexpr std::array<ResourceKind, 4> kResourceKinds{
    ResourceKind::logic, ResourceKind::picture, ResourceKind::view, ResourceKind::sound};

// "logic", "picture", "view", "sound": used in resource file names and progress lines.
std::string_view kind_name(ResourceKind kind);

// "logDir", "picDir", "viewDir", "sndDir".
std::string_view directory_file_name(ResourceKind kind);

std::optional<ResourceKind> kind_from_name(std::string_view name);

}  // namespace agi
