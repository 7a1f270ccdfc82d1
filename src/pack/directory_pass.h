#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "common/result.h"
#include "format/dir_entry.h"
#include "format/resource_options.h"
#include "pack/build_failure.h"
#include "pack/build_settings.h"
#include "pack/console.h"
#include "pack/logic_sources.h"
#include "pack/other_spellings.h"
#include "pack/resource_packer.h"

namespace agi {

// The entries of the kind's directory file in the dir folder.
Result<std::vector<std::uint8_t>, BuildFailure> read_directory(ResourceKind kind,
                                                               const BuildSettings& settings,
                                                               FileFinder& finder);

struct PassOutcome {
    std::vector<std::uint8_t> entries;  // the new directory: one entry per whole input entry
    bool record_failed = false;         // a used entry was left empty because its record failed
    bool options_unreadable = false;    // a resource was stored as it is for want of its options
    bool stopped = false;               // the console asked to stop; `entries` is incomplete
};

// The pass over one kind's directory: tells the console of every entry and packs the resource
// of every used one. Entry n of the new directory points at the record of resource n; unused
// entries and failed records stay FF FF FF. A trailing part entry of one or two bytes is dropped.
// Records are gathered and written together (see VolWriter), and the entries they belong to are
// held back until then: the console hears of every entry in order, each with whether its
// record reached its VOL file, and of a failed record before anything after it is packed.
class DirectoryPass {
public:
    // A logic in `compiled` is packed from its bytes there rather than from a file.
    DirectoryPass(ResourceKind kind, const BuildSettings& settings, FileFinder& finder,
                  ResourcePacker& packer, BuildConsole& console,
                  const CompiledLogics* compiled = nullptr)
        : kind_(kind),
          settings_(settings),
          finder_(finder),
          packer_(packer),
          console_(console),
          compiled_(compiled) {}

    PassOutcome run(std::span<const std::uint8_t> directory);

private:
    // An entry as the console is to hear of it.
    struct HeldEntry {
        std::size_t number = 0;
        int compression_disabled = 0;  // notices of its options file
        std::optional<BuildFailure> options_unreadable;
        bool gathered = false;  // its record waits among the gathered ones
        DirEntry::Bytes entry = DirEntry::kEmptyBytes;
        std::optional<BuildFailure> failure;  // of its record
    };

    HeldEntry take_entry(std::size_t number, std::span<const std::uint8_t, DirEntry::kSize> input);
    ResourceOptions options_for(const std::string& resource_name, HeldEntry& held);
    std::optional<OtherSpelling> other_spelling(int number);
    std::optional<std::size_t> write_and_tell_held(PassOutcome& outcome);
    void tell(const HeldEntry& held, PassOutcome& outcome);

    ResourceKind kind_;
    const BuildSettings& settings_;
    FileFinder& finder_;
    ResourcePacker& packer_;
    BuildConsole& console_;
    const CompiledLogics* compiled_;
    std::optional<OtherSpellings> other_spellings_;  // listed at the first missing resource
    std::vector<HeldEntry> held_;  // in order, those whose records are gathered and the unused
};

}  // namespace agi
