#include "pack/options_file.h"

#include <array>
#include <string_view>
#include <system_error>

namespace agi {

Result<ResourceOptions, FileError> read_resource_options(
    const std::filesystem::path& options_file) {
    // The link itself: a link that leads nowhere, or in a loop, is an options file that is
    // there and cannot be read, not a missing one.
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(options_file, error))) {
        return ResourceOptions{};
    }
    Result<File, FileError> file = File::open(options_file, File::Mode::read);
    if (!file) {
        return Failure{file.error()};
    }
    ResourceOptionsReader reader;
    std::array<std::uint8_t, 1 << 16> chunk;
    bool first = true;
    for (;;) {
        Result<std::size_t, FileError> count = file->read_some(chunk);
        if (!count) {
            return Failure{count.error()};
        }
        if (*count == 0) {
            return reader.finish();
        }
        std::string_view text(reinterpret_cast<const char*>(chunk.data()), *count);
        // A chunk holds the whole start of the file: a byte order mark is in it whole or absent.
        if (first && text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        first = false;
        reader.feed(text);
    }
}

}  // namespace agi
