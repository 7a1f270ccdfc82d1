/*
 * Judges from a finished reading of a game how other readers will take it, and which respack
 * switches rebuild it. judge_readers combines the directory layout, the header version, the walk
 * of the VOL file and the single records; rebuild_switches turns layout, version and records into
 * a command line or the reason why there is none. Both test a record's fault before looking at its
 * header.
 */
#include "unpack/reader_compatibility.h"

#include <string>

#include "common/ascii.h"
#include "format/file_names.h"
#include "unpack/version_detection.h"

namespace agi {
namespace {

using CombinedLayoutReaders = ReaderCompatibility::CombinedLayoutReaders;
using Scummvm281 = ReaderCompatibility::Scummvm281;

CombinedLayoutReaders judge_combined_layout_readers(DirectoryLayout layout, HeaderVersion version) {
    if (layout == DirectoryLayout::four_files) {
        return version == HeaderVersion::v2 ? CombinedLayoutReaders::read_it
                                            : CombinedLayoutReaders::four_files_with_version_3;
    }
    return version == HeaderVersion::v3 ? CombinedLayoutReaders::read_it
                                        : CombinedLayoutReaders::combined_with_version_2;
}

Scummvm281 judge_scummvm_281(DirectoryLayout layout, const GameReading& reading) {
    const HeaderVersion version = reading.header_version;
    if (layout == DirectoryLayout::combined) {
        return version == HeaderVersion::v3 ? Scummvm281::reads_it
                                            : Scummvm281::combined_with_version_2;
    }
    // The count decides here, not says_version_3: a VOL file of 4 whole records that all chain
    // says version 3, yet 4 is not 10, so a version 3 game gets version_3_seen_as_2. A missing
    // walk counts as seen as version 2.
    const bool seen_as_3 = reading.walk && reading.walk->chained == kVersion3RecordsToChain;
    if (version == HeaderVersion::v3) {
        return seen_as_3 ? Scummvm281::reads_it : Scummvm281::version_3_seen_as_2;
    }
    return seen_as_3 ? Scummvm281::version_2_seen_as_3 : Scummvm281::reads_it;
}

// Needs a record with a header, which a read without fault has. The flag is tested too, because a
// packed picture may happen to be as long as its resource.
bool stored_compressed(const ResourceRead& resource) {
    const VolRecordHeader& header = *resource.record.header;
    return header.packed_picture || header.stored_length != header.length;
}

}  // namespace

ReaderCompatibility judge_readers(const GameFiles& files, const GameReading& reading) {
    ReaderCompatibility compatibility;
    compatibility.combined_layout_readers =
        judge_combined_layout_readers(files.layout, reading.header_version);
    // Only this layout makes judge_scummvm_281 consult the walk, so a combined directory leaves
    // vol_walked empty.
    if (files.layout == DirectoryLayout::four_files) {
        compatibility.vol_walked = vol_of_first_logic(files);
    }
    compatibility.scummvm_281 = judge_scummvm_281(files.layout, reading);
    compatibility.faulty_records = reading.fault_count();
    for (const ResourceRead& resource : reading.resources) {
        if (!resource.record.fault && stored_compressed(resource) &&
            resource.record.header->stored_length > resource.record.header->length) {
            // These pointers lead into reading.resources, so `reading` must outlive the result.
            compatibility.grown_by_compression.push_back(&resource);
        }
    }
    return compatibility;
}

Result<std::string, NoRebuild> rebuild_switches(const GameFolder& game,
                                                const GameReading& reading) {
    const bool combined = game.layout.layout == DirectoryLayout::combined;
    if (combined && reading.header_version == HeaderVersion::v2) {
        return Failure{NoRebuild::combined_with_version_2};
    }
    if (combined) {
        // The ID is checked only here because only a combined directory passes it on with -g.
        if (std::optional<GameIdProblem> problem = game_id_problem(game.layout.id)) {
            return Failure{*problem == GameIdProblem::names_a_directory_file
                               ? NoRebuild::game_id_names_a_directory_file
                               : NoRebuild::game_id_not_letters_or_digits};
        }
    }
    std::string switches;
    auto add = [&switches](const std::string& word) {
        switches += switches.empty() ? word : " " + word;
    };
    if (reading.header_version == HeaderVersion::v3) {
        add("-v3");
        // One compressed record is enough for -c, and the break keeps the switch from being added
        // twice.
        for (const ResourceRead& resource : reading.resources) {
            if (!resource.record.fault && stored_compressed(resource)) {
                add("-c");
                break;
            }
        }
    }
    if (combined) {
        std::string id;
        for (const char c : game.layout.id) {
            id += ascii_upper(c);
        }
        add("-g" + id);
    }
    return switches;
}

}  // namespace agi
