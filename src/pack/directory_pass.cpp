#include "pack/directory_pass.h"

#include <string>

#include "common/file.h"
#include "format/file_names.h"
#include "format/vol_limits.h"
#include "pack/options_file.h"

namespace agi {
namespace {

// The options of a resource whose options file is there but cannot be read: compression is not
// used, since the file might forbid it, and no "compression" line was seen.
constexpr ResourceOptions kOptionsOfAnUnreadableFile{.compression_allowed = 0,
                                                     .disabled_notices = 0};

}  // namespace

Result<std::vector<std::uint8_t>, BuildFailure> read_directory(ResourceKind kind,
                                                               const BuildSettings& settings,
                                                               FileFinder& finder) {
    const std::filesystem::path path = finder.find(settings.dir_path, directory_file_name(kind));
    auto entries = read_whole_file(path, kMaxDirectoryFileSize);
    if (!entries) {
        return Failure{BuildFailure{BuildError::directory_unopenable, path}};
    }
    return std::move(*entries);
}

ResourceOptions DirectoryPass::options_for(const std::string& resource_name, PassOutcome& outcome) {
    const std::optional<std::filesystem::path> options_file =
        finder_.find_listed(settings_.resource_path, options_file_name(resource_name));
    if (!options_file) {
        return ResourceOptions{};
    }
    auto options = read_resource_options(*options_file);
    if (!options) {
        console_.warn({BuildError::options_unreadable, *options_file});
        outcome.options_unreadable = true;
        return kOptionsOfAnUnreadableFile;
    }
    for (int i = 0; i < options->disabled_notices; ++i) {
        console_.compression_disabled();
    }
    return *options;
}

std::optional<OtherSpelling> DirectoryPass::other_spelling(int number) {
    if (!other_spellings_) {
        other_spellings_.emplace(finder_, settings_.resource_path);
    }
    return other_spellings_->of(kind_, number);
}

// The new entry for resource `number`: the record's place, or empty.
DirEntry::Bytes DirectoryPass::pack_entry(int number, const DirEntry& entry, PassOutcome& outcome) {
    const std::string name = resource_file_name(kind_, number);
    const ResourceOptions options = options_for(name, outcome);
    const std::vector<std::uint8_t>* compiled = nullptr;
    if (kind_ == ResourceKind::logic && compiled_ != nullptr) {
        auto found = compiled_->find(number);
        compiled = found != compiled_->end() ? &found->second : nullptr;
    }
    Result<RecordPlace, BuildFailure> place =
        compiled != nullptr
            ? packer_.pack_bytes(*compiled,
                                 finder_.find(settings_.resource_path, logic_source_name(number)),
                                 entry.vol, kind_, options)
            : packer_.pack(finder_.find(settings_.resource_path, name), entry.vol, kind_, options);
    if (!place) {
        BuildFailure failure = place.error();
        if (failure.error == BuildError::resource_unreadable &&
            !finder_.find_listed(settings_.resource_path, name)) {
            failure.other_spelling = other_spelling(number);
        }
        console_.record_failed(failure);
        outcome.record_failed = true;
        return DirEntry::kEmptyBytes;
    }
    return DirEntry{place->vol, place->offset}.encode();
}

PassOutcome DirectoryPass::run(std::span<const std::uint8_t> directory) {
    PassOutcome outcome;
    const std::size_t count = directory.size() / DirEntry::kSize;
    for (std::size_t number = 0; number < count; ++number) {
        if (console_.stop_requested()) {
            outcome.stopped = true;
            return outcome;
        }
        console_.entry(kind_, number);
        auto input = directory.subspan(number * DirEntry::kSize).first<DirEntry::kSize>();
        DirEntry::Bytes new_entry = DirEntry::kEmptyBytes;
        if (std::optional<DirEntry> entry = DirEntry::decode(input)) {
            new_entry = pack_entry(static_cast<int>(number), *entry, outcome);
        }
        outcome.entries.insert(outcome.entries.end(), new_entry.begin(), new_entry.end());
    }
    return outcome;
}

}  // namespace agi
