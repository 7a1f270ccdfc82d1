#include "respack/reader_warning.h"

#include <string>

#include "common/path_text.h"
#include "unpack/game_folder.h"
#include "unpack/game_reader.h"
#include "unpack/reader_compatibility.h"
#include "unpack/version_detection.h"

namespace agi {
namespace {

constexpr const char* kUseCombinedLayout = " (build with -g<ID> for the combined layout)\n";

// Why the original interpreter's family does not read the build; empty when it does.
std::string combined_layout_readers_warning(ReaderCompatibility::CombinedLayoutReaders verdict) {
    using Verdict = ReaderCompatibility::CombinedLayoutReaders;
    switch (verdict) {
        case Verdict::read_it:
        case Verdict::combined_with_version_2:  // not a build of four directory files
            return "";
        case Verdict::four_files_with_version_3:
            return std::string(
                       "respack: the original interpreter, ScummVM up to 2.7 and NAGI "
                       "will not read this build: beside four directory files they read "
                       "version 2 headers") +
                   kUseCombinedLayout;
    }
    return "";
}

// Why ScummVM from 2.8.1 does not read the build; empty when it does.
std::string scummvm_281_warning(const GameFolder& game, const ReaderCompatibility& compatibility) {
    using Verdict = ReaderCompatibility::Scummvm281;
    switch (compatibility.scummvm_281) {
        case Verdict::reads_it:
        case Verdict::version_2_seen_as_3:  // not a build of version 3 headers
        case Verdict::combined_with_version_2:
            return "";
        case Verdict::version_3_seen_as_2: {
            const std::string vol =
                compatibility.vol_walked
                    ? path_text(game.vol_paths[static_cast<std::size_t>(*compatibility.vol_walked)])
                    : std::string("the VOL file of logic 0");
            return "respack: ScummVM 2.8.1 and later will not read this build: " + vol +
                   " does not start with ten records that chain as version 3 records, so it "
                   "reads version 2 headers" +
                   kUseCombinedLayout;
        }
    }
    return "";
}

}  // namespace

void print_reader_warnings(std::ostream& out, const BuildSettings& settings) {
    if (settings.version != HeaderVersion::v3 || !settings.game_id.empty()) {
        return;
    }
    auto game = load_game_folder(settings.output_path, VolFilesRead::first_logics_only);
    if (!game) {
        // The build cannot be read back (it was changed meanwhile): what the layout and the
        // header version alone tell.
        GameReading reading;
        reading.header_version = HeaderVersion::v3;
        out << combined_layout_readers_warning(
            judge_readers(GameFiles{}, reading).combined_layout_readers);
        return;
    }
    // The warnings need the header version and the walk of the first VOL file, not the
    // records: reading every record back would cost as much as the build.
    const GameFiles files = game->files();
    GameReading reading;
    reading.header_version = HeaderVersion::v3;
    reading.walk = walk_first_vol(files);
    const ReaderCompatibility compatibility = judge_readers(files, reading);
    out << combined_layout_readers_warning(compatibility.combined_layout_readers)
        << scummvm_281_warning(*game, compatibility);
}

}  // namespace agi
