/*
 * Writes a game's resources and directories into a folder, one file each. Some resources can be
 * written early, one at a time as their bytes are handed over, either under their own names or
 * beside them. The final step then drops the early files that the finished reading does not count
 * as taken, renames those that stand beside their names, and writes the remaining resources.
 * Logics may go out as source text instead of bytes, and the directories come last. Until the
 * early files are settled, destroying their owner removes them.
 */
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
#include "unpack/resource_bytes.h"

namespace agi {
namespace fs = std::filesystem;

EarlyExtraction::EarlyExtraction(fs::path folder, StopRequested stop_requested, bool logics)
    : folder_(std::move(folder)), stop_requested_(stop_requested), logics_(logics) {}

// When write_extraction was never reached, this takes back every file written early; after it, the
// list is empty and nothing happens.
EarlyExtraction::~EarlyExtraction() {
    remove_unsettled();
}

// True only when the bytes are in a file. A stop, a folder that cannot be made or a failed write
// sets declined_, and from then on each call returns false at once. A logic refused because of
// logics_ does not set it, so the resources after it can still be taken.
bool EarlyExtraction::take(const ResourceRead& resource, std::span<const std::uint8_t> bytes) {
    if (declined_ || (!logics_ && resource.kind == ResourceKind::logic)) {
        return false;
    }
    const fs::path path = folder_ / resource_file_name(resource.kind, resource.number);
    if (stop_requested_ != nullptr && stop_requested_()) {
        declined_ = true;
        return false;
    }
    // The folder is made for the first resource that gets this far, so an extraction that takes
    // none leaves no folder behind.
    if (!folder_made_) {
        if (!create_output_folder(folder_)) {
            declined_ = true;
            return false;
        }
        folder_made_ = true;
    }
    fs::path beside;
    switch (write_unnamed(path, bytes, stop_requested_, beside)) {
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

// Matches the early files with the finished reading and removes those whose resource it does not
// mark as taken. Setting settled_ then makes the files under their own names permanent:
// remove_unsettled passes over them from here on.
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
            // Only one of the two paths holds the early file: beside when it is set, else the name
            // itself. With beside set, the file at the name is not the early one and must stay.
            fs::remove(written.beside.empty() ? written.path : written.beside, error);
        }
    }
    written_ = std::move(kept);
    settled_ = true;
}

// An empty path means either that the resource was not written early or that it already has its
// own name; in both cases there is nothing to rename. The search needs written_ in the order of
// kinds, then numbers, and lower_bound may stop at a later resource, so the match is checked
// afterwards.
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

// Before settling, this removes all early files; afterwards only those still beside their names. A
// file that was renamed is no longer at its beside path, so removing it there does nothing.
// Clearing the list makes a second call harmless.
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

// Removes a file of the name that an earlier extraction left, when there is one.
Result<void, OutputFailure> remove_earlier(const fs::path& path) {
    std::error_code error;
    // The status is that of the name itself, not of a link's target, so links and folders are left
    // alone. A name that does not exist is no regular file either and counts as success.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() != fs::file_type::regular) {
        return {};
    }
    if (!fs::remove(path, error) || error) {
        return Failure{OutputFailure{OutputError::cannot_remove_file, path}};
    }
    return {};
}

// A logic as source where its text gives its bytes back, else as its bytes.
Result<void, OutputFailure> write_logic(const ResourceRead& resource,
                                        std::span<const std::uint8_t> bytes, const fs::path& folder,
                                        StopRequested stop_requested, LogicsAsSource& source) {
    const fs::path as_bytes = folder / resource_file_name(resource.kind, resource.number);
    fs::path as_text = as_bytes;
    // Appends to the whole file name and replaces no extension, so the two forms of a logic differ
    // only by this ending.
    as_text += ".txt";
    Result<std::string, LogicSourceProblem> text =
        logic_source(bytes, source.vocabulary, source.inventory);
    if (text) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(text->data());
        if (auto written = write_whole_file(as_text, {first, text->size()}, stop_requested);
            !written) {
            return written;
        }
        ++source.written;
        // The other form goes only after the new one is written, so a failed write leaves the
        // earlier file in place. On success the folder holds the logic in one form only.
        return remove_earlier(as_bytes);
    }
    // The reason is noted before the write, so it is reported even when writing the bytes then
    // fails.
    source.kept.push_back({resource.number, text.error()});
    if (auto written = write_whole_file(as_bytes, bytes, stop_requested); !written) {
        return written;
    }
    return remove_earlier(as_text);
}

Result<void, OutputFailure> write_resources(const GameFiles& files, const GameReading& reading,
                                            const fs::path& folder, StopRequested stop_requested,
                                            const EarlyExtraction* early, LogicsAsSource* source) {
    ResourceBytes bytes(files, reading);
    for (const ResourceRead& resource : reading.resources) {
        if (resource.record.fault) {
            continue;
        }
        // Comes before the look at taken: with a source, each logic without a fault is written
        // here, whether or not it was taken early.
        if (source != nullptr && resource.kind == ResourceKind::logic) {
            if (auto written =
                    write_logic(resource, bytes.of(resource), folder, stop_requested, *source);
                !written) {
                return written;
            }
            continue;
        }
        const fs::path path = folder / resource_file_name(resource.kind, resource.number);
        Result<void, OutputFailure> written{};
        // Three cases: a resource not taken is written now; a taken one with a file beside its
        // name is renamed; a taken one without such a file needs nothing, and written keeps its
        // initial success.
        if (!resource.taken) {
            written = write_whole_file(path, bytes.of(resource), stop_requested);
        } else if (const fs::path beside =
                       early != nullptr ? early->beside_of(resource) : fs::path();
                   !beside.empty()) {
            // The rename is not given stop_requested, so a stop is looked for just before it.
            written = stop_requested != nullptr && stop_requested()
                          ? Result<void, OutputFailure>(
                                Failure{OutputFailure{OutputError::stopped, path}})
                          : rename_over(beside, path);
        }
        if (!written) {
            return written;
        }
    }
    return {};
}

}  // namespace

Result<void, OutputFailure> write_extraction(const GameFiles& files, const GameReading& reading,
                                             const fs::path& folder, StopRequested stop_requested,
                                             EarlyExtraction* early, LogicsAsSource* source) {
    // Has to come before write_resources, which asks beside_of for the files to rename and should
    // find only those that were kept.
    if (early != nullptr) {
        early->keep_only_taken(reading);
    }
    if (early == nullptr || !early->made_folder()) {
        auto created = create_output_folder(folder);
        if (!created) {
            return created;
        }
    }
    auto resources_written = write_resources(files, reading, folder, stop_requested, early, source);
    // Done before the result is looked at, so that success and failure both clear the leftovers.
    if (early != nullptr) {
        early->remove_unsettled();  // what a failure or a stop left beside its name
    }
    if (!resources_written) {
        return resources_written;
    }
    if (source != nullptr) {
        for (const auto& [name, bytes] :
             {std::pair{"words.tok", source->words_tok}, std::pair{"object", source->object}}) {
            // Either of the two may be absent, and then no file is written for it.
            if (!bytes) {
                continue;
            }
            if (auto written = write_whole_file(folder / name, *bytes, stop_requested); !written) {
                return written;
            }
        }
    }
    // A failure or stop among the resources returns before this, so no directory is written for an
    // incomplete set.
    for (ResourceKind kind : kResourceKinds) {
        std::span<const std::uint8_t> entries = files.directories[kind];
        // Cuts a partial entry off the end: with entries of 3 bytes, a directory of 770 bytes is
        // written as 768.
        entries = entries.first(entries.size() - entries.size() % DirEntry::kSize);
        auto written =
            write_whole_file(folder / directory_file_name(kind), entries, stop_requested);
        if (!written) {
            return written;
        }
    }
    return {};
}

// Looks for the names that write_logic gives to source text, for logics without a fault, and
// returns their numbers in the order of the reading.
std::vector<int> sources_beside_logic_files(const GameReading& reading, const fs::path& folder) {
    std::vector<int> numbers;
    for (const ResourceRead& resource : reading.resources) {
        if (resource.kind != ResourceKind::logic || resource.record.fault) {
            continue;
        }
        fs::path text = folder / resource_file_name(resource.kind, resource.number);
        text += ".txt";
        std::error_code error;
        // A link counts even when its target is missing, as the link itself is looked at.
        if (fs::exists(fs::symlink_status(text, error))) {
            numbers.push_back(resource.number);
        }
    }
    return numbers;
}

}  // namespace agi
