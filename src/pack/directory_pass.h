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
    DirEntry::Bytes pack_entry(int number, const DirEntry& entry, PassOutcome& outcome);
    ResourceOptions options_for(const std::string& resource_name, PassOutcome& outcome);
    std::optional<OtherSpelling> other_spelling(int number);

    ResourceKind kind_;
    const BuildSettings& settings_;
    FileFinder& finder_;
    ResourcePacker& packer_;
    BuildConsole& console_;
    const CompiledLogics* compiled_;
    std::optional<OtherSpellings> other_spellings_;  // listed at the first missing resource
};

}  // namespace agi
