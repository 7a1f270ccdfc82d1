#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace agi {

// The index fixes the order in which a build processes the kinds.
enum class ResourceKind : std::uint8_t { logic = 0, picture = 1, view = 2, sound = 3 };

inline constexpr std::size_t kKindCount = 4;

inline constexpr std::array<ResourceKind, kKindCount> kResourceKinds{
    ResourceKind::logic, ResourceKind::picture, ResourceKind::view, ResourceKind::sound};

// "logic", "picture", "view", "sound": used in resource file names and progress lines.
std::string_view kind_name(ResourceKind kind);

// One value per kind, indexed by kind, in kind order.
template <typename T>
struct PerKind {
    std::array<T, kKindCount> values{};

    T& operator[](ResourceKind kind) { return values[static_cast<std::size_t>(kind)]; }
    const T& operator[](ResourceKind kind) const { return values[static_cast<std::size_t>(kind)]; }

    auto begin() { return values.begin(); }
    auto end() { return values.end(); }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }
};

}  // namespace agi
