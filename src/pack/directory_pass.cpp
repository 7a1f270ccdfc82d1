/*
 * Turns one input directory into the new one, entry by entry, while its records go through the
 * packer in batches. run takes an entry with take_entry, which packs the resource but tells the
 * console nothing, and holds the result in held_. write_and_tell_held then writes the batch and
 * only now reports its entries, so messages follow entry order and tell what reached the files.
 * When a write fails, the entries after it are dropped and run steps back to take them again.
 */
#include "pack/directory_pass.h"

#include <algorithm>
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

// Console messages are not sent from here but noted in `held`: an entry may yet be dropped and
// taken again, and would then be told twice.
ResourceOptions DirectoryPass::options_for(const std::string& resource_name, HeldEntry& held) {
    const std::optional<std::filesystem::path> options_file =
        finder_.find_listed(settings_.resource_path, options_file_name(resource_name));
    if (!options_file) {
        return ResourceOptions{};
    }
    auto options = read_resource_options(*options_file);
    if (!options) {
        held.options_unreadable = BuildFailure{BuildError::options_unreadable, *options_file};
        return kOptionsOfAnUnreadableFile;
    }
    held.compression_disabled = options->disabled_notices;
    return *options;
}

std::optional<OtherSpelling> DirectoryPass::other_spelling(int number) {
    // Built at the first missing resource and kept for the rest of the pass, so a pass that misses
    // nothing never pays for it.
    if (!other_spellings_) {
        other_spellings_.emplace(finder_, settings_.resource_path);
    }
    return other_spellings_->of(kind_, number);
}

// Entry `number`: unused, its record gathered, or its record failed.
DirectoryPass::HeldEntry DirectoryPass::take_entry(
    std::size_t number, std::span<const std::uint8_t, DirEntry::kSize> input) {
    HeldEntry held;
    held.number = number;
    const std::optional<DirEntry> entry = DirEntry::decode(input);
    if (!entry) {
        return held;
    }
    const int resource = static_cast<int>(number);
    const std::string name = resource_file_name(kind_, resource);
    const ResourceOptions options = options_for(name, held);
    // Stays null for other kinds and for logics without a compiled source, which are packed from
    // their resource file.
    const std::vector<std::uint8_t>* compiled = nullptr;
    if (kind_ == ResourceKind::logic && compiled_ != nullptr) {
        auto found = compiled_->find(resource);
        compiled = found != compiled_->end() ? &found->second : nullptr;
    }
    Result<RecordPlace, BuildFailure> place =
        compiled != nullptr
            ? packer_.pack_bytes(*compiled,
                                 finder_.find(settings_.resource_path, logic_source_name(resource)),
                                 entry->vol, kind_, options)
            : packer_.pack(finder_.find(settings_.resource_path, name), entry->vol, kind_, options);
    if (!place) {
        BuildFailure failure = place.error();
        // Another spelling is sought only when the file is not listed; one that is there but
        // cannot be read keeps its plain failure.
        if (failure.error == BuildError::resource_unreadable &&
            !finder_.find_listed(settings_.resource_path, name)) {
            failure.other_spelling = other_spelling(resource);
        }
        held.failure = std::move(failure);
        return held;
    }
    held.gathered = true;
    // The place is known before the bytes are written, so this entry holds good only if
    // write_gathered does not report its record.
    held.entry = DirEntry{place->vol, place->offset}.encode();
    return held;
}

void DirectoryPass::tell(const HeldEntry& held, PassOutcome& outcome) {
    console_.entry(kind_, held.number);
    if (held.options_unreadable) {
        console_.warn(*held.options_unreadable);
        outcome.options_unreadable = true;
    }
    for (int i = 0; i < held.compression_disabled; ++i) {
        console_.compression_disabled();
    }
    if (held.failure) {
        console_.record_failed(*held.failure);
        outcome.record_failed = true;
        // Returning here leaves the entry with the empty bytes run filled in.
        return;
    }
    std::copy(held.entry.begin(), held.entry.end(),
              outcome.entries.begin() + static_cast<std::ptrdiff_t>(held.number * DirEntry::kSize));
}

// Writes the gathered records and tells the held entries. When a record did not reach its VOL
// file, its entry is told as failed and those after it are dropped: the result is the entry to
// go on from.
std::optional<std::size_t> DirectoryPass::write_and_tell_held(PassOutcome& outcome) {
    const std::optional<ResourcePacker::Unwritten> unwritten = packer_.write_gathered();
    std::optional<std::size_t> go_on_from;
    std::size_t record = 0;
    for (HeldEntry& held : held_) {
        // `unwritten->record` counts gathered records, not entries. With entries 4 and 6 used, 5
        // unused and record 1 unwritten, 4 is told as record 0, 5 is told without counting, 6
        // fails, and the pass goes on from 7.
        if (held.gathered && unwritten && record == unwritten->record) {
            held.failure = unwritten->failure;
            tell(held, outcome);
            go_on_from = held.number + 1;
            break;
        }
        record += held.gathered ? 1 : 0;
        tell(held, outcome);
    }
    held_.clear();
    return go_on_from;
}

PassOutcome DirectoryPass::run(std::span<const std::uint8_t> directory) {
    PassOutcome outcome;
    // A trailing partial entry is dropped: with 3-byte entries, 770 bytes give 256 entries and 768
    // bytes of output.
    const std::size_t count = directory.size() / DirEntry::kSize;
    outcome.entries.assign(count * DirEntry::kSize, DirEntry::kEmptyBytes[0]);
    std::size_t number = 0;
    for (;;) {
        // A stop counts only while entries remain; after the last one the pass is complete. Held
        // records are written in either case.
        const bool stopped = number < count && console_.stop_requested();
        if (number == count || stopped) {
            if (const std::optional<std::size_t> go_on = write_and_tell_held(outcome)) {
                number = *go_on;
                continue;
            }
            outcome.stopped = stopped;
            return outcome;
        }
        HeldEntry held = take_entry(
            number, directory.subspan(number * DirEntry::kSize).first<DirEntry::kSize>());
        if (held.failure) {
            // The records before it reach their files, and the user hears of them, first.
            if (const std::optional<std::size_t> go_on = write_and_tell_held(outcome)) {
                // `held` is discarded too: if entry 9 failed to pack and the write of 7 then
                // fails, the pass resumes at 8 and takes 9 again.
                number = *go_on;
                continue;
            }
            tell(held, outcome);
        } else {
            held_.push_back(std::move(held));
            if (packer_.gathered_enough()) {
                if (const std::optional<std::size_t> go_on = write_and_tell_held(outcome)) {
                    number = *go_on;
                    continue;
                }
            }
        }
        ++number;
    }
}

}  // namespace agi
