#include "unpack/extraction.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/file.h"
#include "format/dir_entry.h"
#include "format/file_names.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

// A new file beside `path` that no one else has made: written in full, then renamed over it.
std::optional<std::pair<fs::path, File>> create_beside(const fs::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = path;
        temporary += ".resunpack-" + std::to_string(attempt);
        Result<File, FileError> file = File::open(temporary, File::Mode::create);
        if (file) {
            return std::make_pair(std::move(temporary), std::move(*file));
        }
    }
    return std::nullopt;
}

}  // namespace

// The bytes go to a new file that is renamed over the old name, so no link there (symbolic or
// hard) is written through, and no part of a file is ever taken for the whole one.
Result<void, ExtractionFailure> write_whole_file(const fs::path& path,
                                                 std::span<const std::uint8_t> bytes) {
    const Failure<ExtractionFailure> failed{
        ExtractionFailure{ExtractionError::cannot_write_file, path}};
    auto created = create_beside(path);
    if (!created) {
        return failed;
    }
    auto& [temporary, file] = *created;
    const Result<void, FileError> written = file.write_all(bytes);
    const Result<void, FileError> closed = file.close();
    std::error_code error;
    if (!written || !closed) {
        fs::remove(temporary, error);
        return failed;
    }
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return failed;
    }
    return {};
}

Result<void, ExtractionFailure> create_output_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return Failure{ExtractionFailure{ExtractionError::cannot_create_folder, folder}};
    }
    return {};
}

Result<void, ExtractionFailure> write_extraction(
    const GameReading& reading, const PerKind<std::span<const std::uint8_t>>& directories,
    const fs::path& folder) {
    auto created = create_output_folder(folder);
    if (!created) {
        return created;
    }
    for (const ResourceRead& resource : reading.resources) {
        if (resource.record.fault) {
            continue;
        }
        auto written = write_whole_file(folder / resource_file_name(resource.kind, resource.number),
                                        resource.record.bytes);
        if (!written) {
            return written;
        }
    }
    for (ResourceKind kind : kResourceKinds) {
        std::span<const std::uint8_t> entries = directories[kind];
        entries = entries.first(entries.size() - entries.size() % DirEntry::kSize);
        auto written = write_whole_file(folder / directory_file_name(kind), entries);
        if (!written) {
            return written;
        }
    }
    return {};
}

}  // namespace agi
