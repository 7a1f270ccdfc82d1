/*
 * Looks at a build's two folders through one shared helper, which maps a path's state to a
 * BuildError or to nothing. The resource folder then gets a second test against the decoded
 * directory entries: the first file found ends it with success, so the failure is built up along
 * the way and used only when the loop runs out. Nothing is written or changed on disk here.
 */
#include "pack/folder_checks.h"

#include <optional>
#include <system_error>

#include "format/dir_entry.h"
#include "format/file_names.h"
#include "pack/logic_sources.h"
#include "pack/other_spellings.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// Missing or not a folder; a path that cannot be looked at is left to the step that uses it.
std::optional<BuildError> folder_problem(const fs::path& path, BuildError missing,
                                         BuildError not_a_folder) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // This test comes before the one on the error code because a missing path may set that code as
    // well. status() follows links, so a link to a folder passes as a folder.
    if (status.type() == fs::file_type::not_found) {
        return missing;
    }
    if (!error && status.type() != fs::file_type::directory) {
        return not_a_folder;
    }
    return std::nullopt;
}

}  // namespace

Result<void, BuildFailure> check_output_folder(const fs::path& output_folder) {
    if (std::optional<BuildError> problem = folder_problem(
            output_folder, BuildError::output_missing, BuildError::output_not_a_folder)) {
        return Failure{BuildFailure{*problem, output_folder}};
    }
    return {};
}

Result<void, BuildFailure> check_resource_folder(
    const BuildSettings& settings, const PerKind<std::vector<std::uint8_t>>& directories,
    FileFinder& finder) {
    const fs::path& folder = settings.resource_path;
    if (std::optional<BuildError> problem = folder_problem(
            folder, BuildError::resource_path_missing, BuildError::resource_path_not_a_folder)) {
        return Failure{BuildFailure{*problem, folder}};
    }
    BuildFailure none{BuildError::no_resource_found, folder / ""};
    std::optional<OtherSpellings> other_spellings;
    for (const ResourceKind kind : kResourceKinds) {
        const std::vector<std::uint8_t>& entries = directories[kind];
        // The division drops a part entry at the end: 7 bytes of 3-byte entries give numbers 0 and
        // 1.
        for (std::size_t number = 0; number < entries.size() / DirEntry::kSize; ++number) {
            const auto bytes =
                std::span(entries).subspan(number * DirEntry::kSize).first<DirEntry::kSize>();
            if (!DirEntry::decode(bytes)) {
                continue;
            }
            const int resource = static_cast<int>(number);
            if (finder.find_listed(folder, resource_file_name(kind, resource)) ||
                (kind == ResourceKind::logic &&
                 finder.find_listed(folder, logic_source_name(resource)))) {
                return {};
            }
            // Since any hit returns at once, the count that reaches the failure is the number of
            // used entries.
            ++none.count;
            // The folder's names are sorted out at most once, and asking stops at the first
            // missing resource that has another spelling: with logic.1 missing and logic.001
            // there, that pair is the one reported.
            if (!none.other_spelling) {
                if (!other_spellings) {
                    other_spellings.emplace(finder, folder);
                }
                none.other_spelling = other_spellings->of(kind, resource);
            }
        }
    }
    // A directory without used entries names no files, so an empty resource folder is accepted.
    if (none.count == 0) {
        return {};
    }
    return Failure{std::move(none)};
}

}  // namespace agi
