#include "pack/directory_pass.h"

#include <string>

#include "common/file.h"
#include "format/dir_entry.h"
#include "format/file_names.h"
#include "format/vol_limits.h"
#include "pack/options_file.h"

namespace agi {
namespace {

void print_notices(const ResourceOptions& options, BuildConsole& console) {
    for (int i = 0; i < options.disabled_notices; ++i) {
        console.out() << "Compression disabled\n";
    }
}

// The options of a resource; when its options file cannot be read, compression is not used,
// since the file might forbid it.
ResourceOptions options_for(const std::optional<std::filesystem::path>& options_file,
                            BuildConsole& console, PassOutcome& outcome) {
    if (!options_file) {
        return ResourceOptions{};
    }
    auto options = read_resource_options(*options_file);
    if (!options) {
        console.warn({BuildError::options_unreadable, *options_file});
        outcome.options_unreadable = true;
        return ResourceOptions{0, 0};
    }
    print_notices(*options, console);
    return *options;
}

// The new entry for resource `number`: the record's place, or empty.
DirEntry::Bytes pack_entry(ResourceKind kind, int number, const DirEntry& entry,
                           const BuildSettings& settings, FileFinder& finder,
                           ResourcePacker& packer, BuildConsole& console, PassOutcome& outcome) {
    const std::string name = resource_file_name(kind, number);
    const ResourceOptions options = options_for(
        finder.find_listed(settings.resource_path, options_file_name(name)), console, outcome);
    Result<RecordPlace, BuildFailure> place =
        packer.pack(finder.find(settings.resource_path, name), entry.vol, kind, options);
    if (!place) {
        console.record_failed(place.error());
        outcome.record_failed = true;
        return DirEntry::kEmptyBytes;
    }
    return DirEntry{place->vol, place->offset}.encode();
}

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

PassOutcome pack_directory(ResourceKind kind, std::span<const std::uint8_t> directory,
                           const BuildSettings& settings, FileFinder& finder,
                           ResourcePacker& packer, BuildConsole& console) {
    PassOutcome outcome;
    const std::size_t count = directory.size() / DirEntry::kSize;
    for (std::size_t number = 0; number < count; ++number) {
        console.out() << kind_name(kind) << '.' << number << '\n';
        auto input = directory.subspan(number * DirEntry::kSize).first<DirEntry::kSize>();
        DirEntry::Bytes new_entry = DirEntry::kEmptyBytes;
        if (std::optional<DirEntry> entry = DirEntry::decode(input)) {
            new_entry = pack_entry(kind, static_cast<int>(number), *entry, settings, finder, packer,
                                   console, outcome);
        }
        outcome.entries.insert(outcome.entries.end(), new_entry.begin(), new_entry.end());
    }
    return outcome;
}

}  // namespace agi
