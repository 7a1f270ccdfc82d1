#pragma once

// What the two programs print, byte for byte.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/header_version.h"
#include "common/resource_kind.h"
#include "support/game_folders.h"

namespace agi::test {

inline const std::string kBanner = "\nAGI respack\nVersion 1.2\n\n";
inline const std::string kUsage =
    "Usage   : respack [options] resource-path dir-path output-path\n"
    "Options : -v3   Write version 3 resource headers\n"
    "          -c\tCompress resources (v3 only)\n"
    "          -b    Build one big vol file\n"
    "          -gID  Write one combined directory IDDIR (v3 only)\n"
    "          -q    Print only what goes wrong\n"
    "          -h    Print this text (also --help)\n"
    "          --version Print the version\n";

inline const std::string kUnpackBanner = "\nAGI resunpack\nVersion 1.2\n\n";
inline const std::string kUnpackUsage =
    "Usage   : resunpack [options] game-path output-path\n"
    "          resunpack -t [options] game-path\n"
    "          resunpack --png[=scummvm] [options] game-path output-path\n"
    "          resunpack --source [options] game-path output-path\n"
    "          resunpack --wav[=scummvm] [options] game-path output-path\n"
    "          resunpack --midi [options] game-path output-path\n"
    "          resunpack --diff [options] game-path other-game-path\n"
    "Options : -v2   Read version 2 resource headers\n"
    "          -v3   Read version 3 resource headers\n"
    "          -t    Check every resource, write nothing\n"
    "          --png Draw pictures and views as PNG files (=scummvm: as ScummVM draws)\n"
    "          --source Write logics as source text (logic.N.txt)\n"
    "          --wav Render sounds as WAV files (=scummvm: as ScummVM plays them)\n"
    "          --midi Write sounds as standard MIDI files\n"
    "          --diff Compare two games resource by resource\n"
    "          --json Print the check or the comparison as JSON\n"
    "          -q    Print only faults, warnings and the verdict\n"
    "          -h    Print this text (also --help)\n"
    "          --version Print the version\n";

inline const std::string kTableHeading =
    "\nKind     Entries   Used     Bytes    Stored   Ratio Faults\n";

// Every combination of respack's switches, with the header version the build writes.
struct BuildMode {
    std::vector<std::string> switches;
    HeaderVersion header_version;
};
inline const std::vector<BuildMode> kBuildModes{
    {{}, HeaderVersion::v2},
    {{"-b"}, HeaderVersion::v2},
    {{"-v3"}, HeaderVersion::v3},
    {{"-v3", "-b"}, HeaderVersion::v3},
    {{"-v3", "-c"}, HeaderVersion::v3},
    {{"-v3", "-c", "-b"}, HeaderVersion::v3},
};

// What a build prints, assembled pass by pass: the banner, then per pass its heading and a line
// per entry with the messages that follow it.
class Transcript {
public:
    Transcript& pass(ResourceKind kind) {
        text_ += "\nProcessing " + kind_text(kind) + "s\n\n";
        return *this;
    }
    // A pass whose `count` entries all build without a message.
    Transcript& pass(ResourceKind kind, int count) { return pass(kind).entries(kind, count); }
    Transcript& entry(ResourceKind kind, int number, const std::string& messages = "") {
        text_ += resource_name(kind, number) + "\n" + messages;
        return *this;
    }
    Transcript& entries(ResourceKind kind, int count) {
        for (int number = 0; number < count; ++number) {
            entry(kind, number);
        }
        return *this;
    }
    Transcript& then(const std::string& text) {
        text_ += text;
        return *this;
    }
    // The text of a whole run.
    std::string done() const { return text_ + "Done!\n\n"; }
    // The text so far, as a run that stops here leaves it.
    const std::string& text() const { return text_; }

private:
    std::string text_ = kBanner;
};

// What -t says of a game that every interpreter reads.
inline const std::string kAllReadersReadIt =
    "Readers:\n"
    "Original interpreter, ScummVM up to 2.7, NAGI: reads it\n"
    "ScummVM 2.8.1 and later: reads it\n\n";

// A game's single resource files and its directory files.
struct Source {
    std::string name;
    std::filesystem::path res;
    std::filesystem::path dir;
};

// The sample's, then each real game's that is there.
inline std::vector<Source> sample_and_games() {
    const std::filesystem::path sample = AGI_SAMPLE_DIR;
    std::vector<Source> all{{"sample", sample / "res", sample / "dir"}};
    if (std::optional<std::filesystem::path> games = games_dir()) {
        for (const std::string& name : game_names()) {
            all.push_back({name, *games / name / "res", *games / name / "game"});
        }
    }
    return all;
}

// The switches of every version 3 build: with and without compression and one big VOL file.
inline const std::vector<std::vector<std::string>> kVersion3Switches = {
    {"-v3"}, {"-v3", "-c"}, {"-v3", "-b"}, {"-v3", "-c", "-b"}};

// respack's arguments that build `input` with `switches` into `out`, led by `-g<id>` when there
// is an ID: the combined layout.
inline std::vector<std::string> respack_arguments(const std::vector<std::string>& switches,
                                                  const Source& input,
                                                  const std::filesystem::path& out,
                                                  const std::string& id = "") {
    std::vector<std::string> arguments;
    if (!id.empty()) {
        arguments.push_back("-g" + id);
    }
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    arguments.insert(arguments.end(), {input.res.string(), input.dir.string(), out.string()});
    return arguments;
}

// The lines of a program's output that begin with `prefix`.
inline std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace agi::test
