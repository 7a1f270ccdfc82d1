#include "unpack/extraction.h"

#include <system_error>

#include "common/file.h"
#include "format/dir_entry.h"
#include "format/file_names.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

// Replaces the file at `path`, or leaves no file there when that fails. A symbolic link there
// is removed first, so that nothing outside the output folder is written through it.
Result<void, ExtractionFailure> write_file(const fs::path& path,
                                           std::span<const std::uint8_t> bytes) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        fs::remove(path, error);
    }
    if (!write_whole_file(path, bytes)) {
        // No part of a resource file stays behind to be taken for the whole one.
        fs::remove(path, error);
        return Failure{ExtractionFailure{ExtractionError::cannot_write_file, path}};
    }
    return {};
}

}  // namespace

Result<void, ExtractionFailure> write_extraction(
    const GameReading& reading, const PerKind<std::span<const std::uint8_t>>& directories,
    const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return Failure{ExtractionFailure{ExtractionError::cannot_create_folder, folder}};
    }
    for (const ResourceRead& resource : reading.resources) {
        if (resource.record.fault) {
            continue;
        }
        auto written = write_file(folder / resource_file_name(resource.kind, resource.number),
                                  resource.record.bytes);
        if (!written) {
            return written;
        }
    }
    for (ResourceKind kind : kResourceKinds) {
        std::span<const std::uint8_t> entries = directories[kind];
        entries = entries.first(entries.size() - entries.size() % DirEntry::kSize);
        auto written = write_file(folder / directory_file_name(kind), entries);
        if (!written) {
            return written;
        }
    }
    return {};
}

}  // namespace agi
