#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "unpack/game_files.h"
#include "unpack/game_folder.h"
#include "unpack/game_reader.h"

namespace agi {

// What interpreters do with a game, by the rules with which they tell its layout and header
// version apart; resunpack's own reading may know better, they do not.
struct ReaderCompatibility {
    // The original interpreter of version 3 games, ScummVM up to 2.7 and NAGI read version 3
    // headers from a combined directory only, and version 2 headers beside four directory files.
    enum class CombinedLayoutReaders {
        read_it,
        four_files_with_version_3,  // they take the 7-byte headers for 5-byte ones
        combined_with_version_2,    // they take the 5-byte headers for 7-byte ones
    };
    // ScummVM from 2.8.1 reads version 3 headers beside four directory files only when the VOL
    // file of logic 0 starts with kVersion3RecordsToChain records that chain as version 3
    // records.
    enum class Scummvm281 {
        reads_it,
        version_3_seen_as_2,  // fewer than ten records chain
        version_2_seen_as_3,  // ten records happen to chain as version 3
        combined_with_version_2,
    };

    CombinedLayoutReaders combined_layout_readers = CombinedLayoutReaders::read_it;
    Scummvm281 scummvm_281 = Scummvm281::reads_it;
    std::optional<int> vol_walked;  // the VOL file ScummVM 2.8.1 looks at, when it looks

    // Faulty records: a reader that reads the game fails on each one when the game loads it.
    std::size_t faulty_records = 0;

    // Clean records stored compressed though longer than their resource: legal, and read by
    // current readers, but some older tools assumed it never happens.
    std::vector<const ResourceRead*> grown_by_compression;
};

ReaderCompatibility judge_readers(const GameFiles& files, const GameReading& reading);

// Why no respack command rebuilds a game in its own layout and header version.
enum class NoRebuild {
    combined_with_version_2,  // respack writes a combined directory with version 3 headers only
    game_id_not_letters_or_digits,   // respack -g takes 1 to 5 letters or digits
    game_id_names_a_directory_file,  // <ID>DIR would be taken for a four-file directory file
};

// The respack switches that rebuild the game in its own layout and header version, as they
// would be typed: "-v3 -c -gKQ4", "" for an uncompressed version 2 game of four files; or why
// respack accepts no such switches.
Result<std::string, NoRebuild> rebuild_switches(const GameFolder& game, const GameReading& reading);

}  // namespace agi
