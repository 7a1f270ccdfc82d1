#include "unpack/output_files.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file.h"
#include "common/file_replacement.h"
#include "common/path_text.h"
#include "common/resource_kind.h"
#include "format/file_names.h"

namespace agi {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporarySuffix = ".resunpack-";
constexpr int kTemporaryAttempts = 100;  // numbered 0 to 99: two digits at most

// A new file beside `path` that no one else has made: written in full, then renamed over it.
std::optional<std::pair<fs::path, File>> create_beside(const fs::path& path) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        fs::path temporary = path;
        temporary += std::string(kTemporarySuffix) + std::to_string(attempt);
        Result<File, FileError> file = File::open(temporary, File::Mode::create);
        if (file) {
            return std::make_pair(std::move(temporary), std::move(*file));
        }
    }
    return std::nullopt;
}

// Gives an unnamed file a name beside `path` that no one else has taken.
std::optional<fs::path> name_beside(File& file, const fs::path& path) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        fs::path temporary = path;
        temporary += std::string(kTemporarySuffix) + std::to_string(attempt);
        Result<void, FileError> named = file.give_name(temporary);
        if (named) {
            return temporary;
        }
        if (named.error() != FileError::name_taken) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Failure<OutputFailure> failed(const fs::path& path) {
    return Failure{OutputFailure{OutputError::cannot_write_file, path}};
}

Failure<OutputFailure> stopped(const fs::path& path) {
    return Failure{OutputFailure{OutputError::stopped, path}};
}

bool stop(StopRequested stop_requested) {
    return stop_requested != nullptr && stop_requested();
}

// A number as std::to_string writes it: decimal digits, no leading zero.
bool is_written_number(std::string_view text) {
    return !text.empty() && (text.size() == 1 || text[0] != '0') &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "logDir" as resunpack writes it, in this case only.
bool is_written_directory_file_name(std::string_view name) {
    return std::any_of(kResourceKinds.begin(), kResourceKinds.end(),
                       [name](ResourceKind kind) { return name == directory_file_name(kind); });
}

// "logic.3", its drawings "logic.3.png" and "logic.3.priority.png", and a sound's renderings
// "sound.3.wav" and "sound.3.mid".
bool is_resource_file_or_drawing_name(std::string_view name) {
    for (std::string_view drawing : {".priority.png", ".png", ".wav", ".mid"}) {
        if (name.ends_with(drawing)) {
            name.remove_suffix(drawing.size());
            break;
        }
    }
    return std::any_of(kResourceKinds.begin(), kResourceKinds.end(), [name](ResourceKind kind) {
        const std::string prefix = std::string(kind_name(kind)) + ".";
        return name.starts_with(prefix) && is_written_number(name.substr(prefix.size()));
    });
}

// "logic.3.txt", and the game's words.tok and object copied beside the logic sources.
bool is_source_extraction_name(std::string_view name) {
    if (name == "words.tok" || name == "object") {
        return true;
    }
    constexpr std::string_view kLogic = "logic.";
    constexpr std::string_view kText = ".txt";
    return name.size() > kLogic.size() + kText.size() && name.starts_with(kLogic) &&
           name.ends_with(kText) &&
           is_written_number(
               name.substr(kLogic.size(), name.size() - kLogic.size() - kText.size()));
}

void remove_leftover_temporary_files(const fs::path& folder) {
    std::vector<fs::path> leftovers;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code type_error;
        // Only files: resunpack never makes a link or a folder of such a name.
        if (it->symlink_status(type_error).type() == fs::file_type::regular &&
            is_leftover_temporary_file(path_text(it->path().filename()))) {
            leftovers.push_back(it->path());
        }
    }
    for (const fs::path& leftover : leftovers) {
        fs::remove(leftover, error);
    }
}

}  // namespace

bool is_leftover_temporary_file(std::string_view name) {
    const std::size_t suffix = name.rfind(kTemporarySuffix);
    if (suffix == std::string_view::npos) {
        return false;
    }
    const std::string_view attempt = name.substr(suffix + kTemporarySuffix.size());
    if (!is_written_number(attempt) || attempt.size() > 2) {
        return false;
    }
    const std::string_view written = name.substr(0, suffix);
    return is_written_directory_file_name(written) || is_resource_file_or_drawing_name(written) ||
           is_source_extraction_name(written);
}

Result<void, OutputFailure> rename_over(const fs::path& beside, const fs::path& path) {
    if (!rename_replacing(beside, path)) {
        std::error_code error;
        fs::remove(beside, error);
        return failed(path);
    }
    return {};
}

Result<void, OutputFailure> write_beside_then_rename(const fs::path& path,
                                                     std::span<const std::uint8_t> bytes,
                                                     StopRequested stop_requested) {
    auto created = create_beside(path);
    if (!created) {
        return failed(path);
    }
    auto& [temporary, file] = *created;
    const Result<void, FileError> written = file.write_all(bytes);
    const Result<void, FileError> closed = file.close();
    std::error_code error;
    if (!written || !closed || stop(stop_requested)) {
        fs::remove(temporary, error);
        return written && closed ? stopped(path) : failed(path);
    }
    // Where the system ignores case, "LOGIC.1" of an earlier run becomes "logic.1".
    return rename_over(temporary, path);
}

UnnamedWrite write_unnamed(const fs::path& path, std::span<const std::uint8_t> bytes,
                           StopRequested stop_requested, fs::path& beside) {
    Result<File, FileError> unnamed = File::create_unnamed(path.parent_path());
    if (!unnamed) {
        return UnnamedWrite::not_made;
    }
    if (!unnamed->write_all(bytes)) {
        return UnnamedWrite::failed;
    }
    if (stop(stop_requested)) {
        return UnnamedWrite::stopped;  // closed unnamed, it is gone
    }
    const Result<void, FileError> named = unnamed->give_name(path);
    if (!named && named.error() != FileError::name_taken) {
        return UnnamedWrite::not_made;
    }
    std::optional<fs::path> temporary;
    if (!named) {
        temporary = name_beside(*unnamed, path);
        if (!temporary) {
            return UnnamedWrite::failed;
        }
    }
    const fs::path& given = temporary ? *temporary : path;
    if (!unnamed->close()) {
        std::error_code error;
        fs::remove(given, error);  // a name this run has just made
        return UnnamedWrite::failed;
    }
    if (!temporary) {
        return UnnamedWrite::named;
    }
    beside = std::move(*temporary);
    return UnnamedWrite::named_beside;
}

// The bytes go to a file that has no name until it is whole, and takes `path` when that name is
// free; where it is taken, the file is named beside it and renamed over it, so no link there
// (symbolic or hard) is written through, and no part of a file is ever taken for the whole one.
Result<void, OutputFailure> write_whole_file(const fs::path& path,
                                             std::span<const std::uint8_t> bytes,
                                             StopRequested stop_requested) {
    if (stop(stop_requested)) {
        return stopped(path);
    }
    fs::path beside;
    switch (write_unnamed(path, bytes, stop_requested, beside)) {
        case UnnamedWrite::named:
            return {};
        case UnnamedWrite::named_beside:
            return rename_over(beside, path);
        case UnnamedWrite::not_made:
            return write_beside_then_rename(path, bytes, stop_requested);
        case UnnamedWrite::failed:
            return failed(path);
        case UnnamedWrite::stopped:
            return stopped(path);
    }
    return failed(path);
}

Result<void, OutputFailure> create_output_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return Failure{OutputFailure{OutputError::cannot_create_folder, folder}};
    }
    remove_leftover_temporary_files(folder);
    return {};
}

}  // namespace agi
