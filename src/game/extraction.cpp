#include "game/extraction.h"

#include <cstdio>
#include <system_error>

#include "common/file_names.h"
#include "common/resource_kind.h"
#include "dir/dir_entry.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

// Replaces the file at `path`, or leaves no file there when that fails. A symbolic link there
// is removed first, so that nothing outside the output folder is written through it.
bool write_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::remove(path, error);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // An empty span may have no data pointer, which fwrite must not be given.
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // No part of a resource file stays behind to be taken for the whole one.
        fs::remove(path, error);
        return false;
    }
    return true;
}

}  // namespace

std::optional<fs::path> write_extraction(
    const GameReading& reading, const std::array<std::span<const std::uint8_t>, 4>& directories,
    const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return folder;
    }
    for (const ResourceRead& resource : reading.resources) {
        if (resource.record.fault) {
            continue;
        }
        const fs::path path = folder / resource_file_name(resource.kind, resource.number);
        if (!write_file(path, resource.record.bytes)) {
            return path;
        }
    }
    for (ResourceKind kind : kResourceKinds) {
        std::span<const std::uint8_t> entries = directories[static_cast<std::size_t>(kind)];
        entries = entries.first(entries.size() - entries.size() % DirEntry::kSize);
        const fs::path path = folder / directory_file_name(kind);
        if (!write_file(path, entries)) {
            return path;
        }
    }
    return std::nullopt;
}

}  // namespace agi
