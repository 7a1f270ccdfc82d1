#include "common/resource_kind.h"

namespace agi {
namespace {

struct KindInfo {
    std::string_view name;
    std::string_view directory_file;
};

constexpr std::array<KindInfo, kKindCount> kKindTable{{
    {"logic", "logDir"},
    {"picture", "picDir"},
    {"view", "viewDir"},
    {"sound", "sndDir"},
}};

const KindInfo& info(ResourceKind kind) {
    return kKindTable[static_cast<std::size_t>(kind)];
}

}  // namespace

std::string_view kind_name(ResourceKind kind) {
    return info(kind).name;
}

std::string_view directory_file_name(ResourceKind kind) {
    return info(kind).directory_file;
}

}  // namespace agi
