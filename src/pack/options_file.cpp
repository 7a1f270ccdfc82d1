#include "pack/options_file.h"

#include <string_view>

#include "common/file.h"

namespace agi {
namespace {

// Options files are a few lines long; a larger one is treated as unreadable.
constexpr std::size_t kMaxOptionsFileSize = 1 << 20;

}  // namespace

ResourceOptions read_resource_options(const std::filesystem::path& options_file) {
    auto text = read_whole_file(options_file, kMaxOptionsFileSize);
    if (!text) {
        return {};
    }
    return parse_resource_options(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
}

}  // namespace agi
