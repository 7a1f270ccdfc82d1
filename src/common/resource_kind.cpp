/*
 * Maps a kind to its fixed name by table lookup.
 */
#include "common/resource_kind.h"

namespace agi {
namespace {

// Order must match ResourceKind's values.
constexpr std::array<std::string_view, kKindCount> kKindNames{"logic", "picture", "view", "sound"};

}  // namespace

std::string_view kind_name(ResourceKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

}  // namespace agi
