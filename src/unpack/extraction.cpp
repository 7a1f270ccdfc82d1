#include "unpack/extraction.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file.h"
#include "common/file_replacement.h"
#include "common/path_text.h"
#include "format/dir_entry.h"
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

// The write of one file: whether the program has been asked to stop, and the two ways it fails.
struct FileWrite {
    const fs::path& path;
    StopRequested stop_requested;

    bool stop() const { return stop_requested != nullptr && stop_requested(); }
    Failure<ExtractionFailure> stopped() const {
        return Failure{ExtractionFailure{ExtractionError::stopped, path}};
    }
    Failure<ExtractionFailure> failed() const {
        return Failure{ExtractionFailure{ExtractionError::cannot_write_file, path}};
    }
};

// Gives the file named `beside` the name `path`, or removes it.
Result<void, ExtractionFailure> rename_over(const fs::path& beside, const FileWrite& writing) {
    if (!rename_replacing(beside, writing.path)) {
        std::error_code error;
        fs::remove(beside, error);
        return writing.failed();
    }
    return {};
}

// Where a file cannot be made unnamed: a new file beside `path`, written in full, then renamed
// over it.
Result<void, ExtractionFailure> write_beside_then_rename(std::span<const std::uint8_t> bytes,
                                                         const FileWrite& writing) {
    auto created = create_beside(writing.path);
    if (!created) {
        return writing.failed();
    }
    auto& [temporary, file] = *created;
    const Result<void, FileError> written = file.write_all(bytes);
    const Result<void, FileError> closed = file.close();
    std::error_code error;
    if (!written || !closed || writing.stop()) {
        fs::remove(temporary, error);
        return written && closed ? writing.stopped() : writing.failed();
    }
    // Where the system ignores case, "LOGIC.1" of an earlier run becomes "logic.1".
    return rename_over(temporary, writing);
}

// How a write to an unnamed file ended.
enum class UnnamedWrite {
    named,         // the file has its name
    named_beside,  // the name is taken: the file is named beside it, for renaming over it
    not_made,      // no unnamed file here, or it could not be named: nothing is left
    failed,        // not every byte was written: nothing is left
    stopped,       // asked to stop before the file was named: nothing is left
};

// Writes `bytes` to a file that has no name until it is whole, then gives it the path written
// when that name is free, else a name beside it (into `beside`).
UnnamedWrite write_unnamed(std::span<const std::uint8_t> bytes, const FileWrite& writing,
                           fs::path& beside) {
    const fs::path& path = writing.path;
    Result<File, FileError> unnamed = File::create_unnamed(path.parent_path());
    if (!unnamed) {
        return UnnamedWrite::not_made;
    }
    if (!unnamed->write_all(bytes)) {
        return UnnamedWrite::failed;
    }
    if (writing.stop()) {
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

// "logic.3", and its drawings "logic.3.png" and "logic.3.priority.png".
bool is_resource_file_or_drawing_name(std::string_view name) {
    for (std::string_view drawing : {".priority.png", ".png"}) {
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
    return is_written_directory_file_name(written) || is_resource_file_or_drawing_name(written);
}

// The bytes go to a file that has no name until it is whole, and takes `path` when that name is
// free; where it is taken, the file is named beside it and renamed over it, so no link there
// (symbolic or hard) is written through, and no part of a file is ever taken for the whole one.
Result<void, ExtractionFailure> write_whole_file(const fs::path& path,
                                                 std::span<const std::uint8_t> bytes,
                                                 StopRequested stop_requested) {
    const FileWrite writing{path, stop_requested};
    if (writing.stop()) {
        return writing.stopped();
    }
    fs::path beside;
    switch (write_unnamed(bytes, writing, beside)) {
        case UnnamedWrite::named:
            return {};
        case UnnamedWrite::named_beside:
            return rename_over(beside, writing);
        case UnnamedWrite::not_made:
            return write_beside_then_rename(bytes, writing);
        case UnnamedWrite::failed:
            return writing.failed();
        case UnnamedWrite::stopped:
            return writing.stopped();
    }
    return writing.failed();
}

Result<void, ExtractionFailure> create_output_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return Failure{ExtractionFailure{ExtractionError::cannot_create_folder, folder}};
    }
    remove_leftover_temporary_files(folder);
    return {};
}

EarlyExtraction::EarlyExtraction(fs::path folder, StopRequested stop_requested)
    : folder_(std::move(folder)), stop_requested_(stop_requested) {}

EarlyExtraction::~EarlyExtraction() {
    remove_unsettled();
}

bool EarlyExtraction::take(const ResourceRead& resource, std::span<const std::uint8_t> bytes) {
    if (declined_) {
        return false;
    }
    const fs::path path = folder_ / resource_file_name(resource.kind, resource.number);
    const FileWrite writing{path, stop_requested_};
    if (writing.stop()) {
        declined_ = true;
        return false;
    }
    if (!folder_made_) {
        if (!create_output_folder(folder_)) {
            declined_ = true;
            return false;
        }
        folder_made_ = true;
    }
    fs::path beside;
    switch (write_unnamed(bytes, writing, beside)) {
        case UnnamedWrite::named:
            written_.push_back({resource.kind, resource.number, path, {}});
            return true;
        case UnnamedWrite::named_beside:
            written_.push_back({resource.kind, resource.number, path, std::move(beside)});
            return true;
        case UnnamedWrite::not_made:
        case UnnamedWrite::failed:
        case UnnamedWrite::stopped:
            break;
    }
    declined_ = true;
    return false;
}

void EarlyExtraction::keep_only_taken(const GameReading& reading) {
    std::vector<std::pair<ResourceKind, int>> taken;
    for (const ResourceRead& resource : reading.resources) {
        if (resource.taken) {
            taken.emplace_back(resource.kind, resource.number);
        }
    }
    std::vector<Written> kept;
    std::error_code error;
    for (Written& written : written_) {
        // Both lists follow the order of kinds, then numbers.
        if (std::binary_search(taken.begin(), taken.end(),
                               std::make_pair(written.kind, written.number))) {
            kept.push_back(std::move(written));
        } else {
            fs::remove(written.beside.empty() ? written.path : written.beside, error);
        }
    }
    written_ = std::move(kept);
    settled_ = true;
}

fs::path EarlyExtraction::beside_of(const ResourceRead& resource) const {
    const auto found = std::lower_bound(
        written_.begin(), written_.end(), std::make_pair(resource.kind, resource.number),
        [](const Written& written, const std::pair<ResourceKind, int>& wanted) {
            return std::make_pair(written.kind, written.number) < wanted;
        });
    const bool written =
        found != written_.end() && found->kind == resource.kind && found->number == resource.number;
    return written ? found->beside : fs::path();
}

void EarlyExtraction::remove_unsettled() {
    std::error_code error;
    for (const Written& written : written_) {
        if (!written.beside.empty()) {
            fs::remove(written.beside, error);
        } else if (!settled_) {
            fs::remove(written.path, error);  // a name that was free
        }
    }
    written_.clear();
}

namespace {

Result<void, ExtractionFailure> write_resources(const GameReading& reading, const fs::path& folder,
                                                StopRequested stop_requested,
                                                const EarlyExtraction* early) {
    for (const ResourceRead& resource : reading.resources) {
        if (resource.record.fault) {
            continue;
        }
        const fs::path path = folder / resource_file_name(resource.kind, resource.number);
        Result<void, ExtractionFailure> written{};
        if (!resource.taken) {
            written = write_whole_file(path, resource.record.bytes, stop_requested);
        } else if (const fs::path beside =
                       early != nullptr ? early->beside_of(resource) : fs::path();
                   !beside.empty()) {
            const FileWrite writing{path, stop_requested};
            written = writing.stop() ? Result<void, ExtractionFailure>(writing.stopped())
                                     : rename_over(beside, writing);
        }
        if (!written) {
            return written;
        }
    }
    return {};
}

}  // namespace

Result<void, ExtractionFailure> write_extraction(
    const GameReading& reading, const PerKind<std::span<const std::uint8_t>>& directories,
    const fs::path& folder, StopRequested stop_requested, EarlyExtraction* early) {
    if (early != nullptr) {
        early->keep_only_taken(reading);
    }
    if (early == nullptr || !early->made_folder()) {
        auto created = create_output_folder(folder);
        if (!created) {
            return created;
        }
    }
    auto resources_written = write_resources(reading, folder, stop_requested, early);
    if (early != nullptr) {
        early->remove_unsettled();  // what a failure or a stop left beside its name
    }
    if (!resources_written) {
        return resources_written;
    }
    for (ResourceKind kind : kResourceKinds) {
        std::span<const std::uint8_t> entries = directories[kind];
        entries = entries.first(entries.size() - entries.size() % DirEntry::kSize);
        auto written =
            write_whole_file(folder / directory_file_name(kind), entries, stop_requested);
        if (!written) {
            return written;
        }
    }
    return {};
}

}  // namespace agi
