// resunpack on real games and on builds by respack: every resource file comes back byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/file_finder.h"
#include "common/resource_kind.h"
#include "format/dir_entry.h"
#include "format/file_names.h"
#include "support/program_text.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// The resource files a build of `source` holds: those of its used entries that exist in res.
std::map<std::string, Bytes> expected_resources(const Source& source) {
    // The directory entries decide which resources are expected, not the contents of the resource
    // folder, so a resource file without a used entry is left out.
    std::map<std::string, Bytes> files;
    FileFinder finder;
    for (ResourceKind kind : kResourceKinds) {
        const Bytes entries = read_bytes(finder.find(source.dir, directory_file_name(kind)));
        // Steps through the file in whole entries of 3 bytes and ignores an incomplete one at the
        // end. The resource number is the index of the entry: the one at byte 6 is number 2.
        for (std::size_t n = 0; n + DirEntry::kSize <= entries.size(); n += DirEntry::kSize) {
            // A first byte of 0xFF marks an entry that is not in use.
            if (entries[n] == 0xFF) {
                continue;
            }
            const std::string name = resource_file_name(kind, static_cast<int>(n / 3));
            const fs::path file = finder.find(source.res, name);
            if (fs::is_regular_file(file)) {
                files[name] = read_bytes(file);
            }
        }
    }
    return files;
}

std::map<std::string, Bytes> directory_files(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    FileFinder finder;
    for (ResourceKind kind : kResourceKinds) {
        Bytes bytes = read_bytes(finder.find(folder, directory_file_name(kind)));
        // Cuts off bytes after the last whole entry, because the files written by resunpack are
        // compared with this result. A file of 770 bytes, for example, is taken as 768, or 256
        // entries.
        bytes.resize(bytes.size() - bytes.size() % DirEntry::kSize);
        files[std::string(directory_file_name(kind))] = bytes;
    }
    return files;
}

// resunpack of `game` into the unpacked/ folder of `folders`, and resunpack -t of it.
void expect_extracts_to(const GameFolders& folders, const fs::path& game,
                        const std::map<std::string, Bytes>& resources,
                        const std::map<std::string, Bytes>& directories, const std::string& what) {
    const fs::path out = folders.unpacked();
    ProgramResult result = folders.run(kResunpack, {game.string(), out.string()});
    EXPECT_EQ(result.exit_status, 0) << what << "\n" << result.output;
    EXPECT_TRUE(lines_starting(result.output, "Error").empty()) << what << "\n" << result.output;
    EXPECT_PRED_FORMAT2(test::SameFiles, resource_files(out), resources) << what;
    // What remains of the output folder once the resource files are taken away must be exactly the
    // four directory files. An extra file of any other name therefore fails the test too.
    std::map<std::string, Bytes> written_directories = snapshot_folder(out);
    for (const auto& [name, bytes] : resources) {
        written_directories.erase(name);
    }
    EXPECT_PRED_FORMAT2(test::SameFiles, written_directories, directories) << what;

    ProgramResult check = folders.run(kResunpack, {"-t", game.string()});
    EXPECT_EQ(check.exit_status, 0) << what << "\n" << check.output;
}

TEST(ResunpackGames, ShippedGameFoldersGiveBackTheirResourceFiles) {
    if (game_names().empty()) {
        GTEST_SKIP() << "the real games are absent (set AGI_GAMES_DIR)";
    }
    for (const std::string& name : game_names()) {
        const fs::path game = *games_dir() / name / "game";
        const std::map<std::string, Bytes> res = snapshot_folder(*games_dir() / name / "res");
        // The temporary GameFolders lives until the call returns, so each game is unpacked into a
        // fresh folder and leaves no files behind for the next.
        expect_extracts_to(GameFolders(), game, res, directory_files(game), name);
    }
}

// The whole output for a version 2 game: stored bytes equal resource bytes.
TEST(ResunpackGames, ShippedGameTableCountsEntriesAndBytes) {
    if (game_names().empty()) {
        GTEST_SKIP() << "the real games are absent (set AGI_GAMES_DIR)";
    }
    for (const std::string& name : game_names()) {
        const fs::path game = *games_dir() / name / "game";
        const std::map<std::string, Bytes> res = snapshot_folder(*games_dir() / name / "res");
        std::string table = kTableHeading;
        std::size_t all_entries = 0, all_used = 0, all_bytes = 0;
        for (ResourceKind kind : kResourceKinds) {
            // Counts all entries of the directory, used or not, while the used count and the bytes
            // come from the files in res. The expected table is thus worked out without the reader
            // under test.
            const std::size_t entries =
                directory_files(game)[std::string(directory_file_name(kind))].size() / 3;
            std::size_t used = 0, bytes = 0;
            for (const auto& [file, content] : res) {
                // True only when the name starts with the kind and a dot, as in "view.12", because
                // the search is held to position 0.
                if (file.rfind(std::string(kind_name(kind)) + ".", 0) == 0) {
                    ++used;
                    bytes += content.size();
                }
            }
            char row[128];
            // The widths must match the program's table exactly, as the whole output is compared.
            // The same byte count is given twice, for stored and unpacked size, which is why the
            // ratio is always 100.0%.
            std::snprintf(row, sizeof row, "%-8s %7zu %6zu %9zu %9zu  100.0%%      0\n",
                          std::string(kind_name(kind)).c_str(), entries, used, bytes, bytes);
            table += row;
            all_entries += entries;
            all_used += used;
            all_bytes += bytes;
        }
        char total[128];
        std::snprintf(total, sizeof total, "total    %7zu %6zu %9zu %9zu  100.0%%      0\n\n",
                      all_entries, all_used, all_bytes, all_bytes);
        table += total;
        ProgramResult result = run_program(kResunpack, {"-t", game.string()});
        EXPECT_EQ(result.output, kUnpackBanner + "Game folder " + game.string() +
                                     ": four directory files, version 2 headers (found in " +
                                     (game / "vol.0").string() + ")\n" + table + kAllReadersReadIt +
                                     "Done!\n\n")
            << name;
    }
}

// Names a build in failure messages: {"-v3", "-c"} gives " -v3 -c", and a build without switches
// gives " (v2)" so that it does not show up as an empty name.
std::string mode_text(const std::vector<std::string>& mode) {
    std::string text;
    for (const std::string& part : mode) {
        text += " " + part;
    }
    return text.empty() ? " (v2)" : text;
}

// respack `mode` of `source` into the out/ folder of `folders`.
void build(const Source& source, const std::vector<std::string>& mode, const GameFolders& folders) {
    ProgramResult result = folders.build_from(source.res, source.dir, mode);
    // ASSERT_EQ needs a function that returns void, and a failure leaves only this function: the
    // calling test goes on with its next statement.
    ASSERT_EQ(result.exit_status, 0) << source.name << mode_text(mode) << "\n" << result.output;
}

TEST(ResunpackGames, EveryRespackModeReadsBackByteForByte) {
    if (sample_and_games().empty()) {
        GTEST_SKIP() << "neither the sample nor the real games are present";
    }
    for (const Source& source : sample_and_games()) {
        const std::map<std::string, Bytes> resources = expected_resources(source);
        for (const BuildMode& build_mode : kBuildModes) {
            const std::vector<std::string>& mode = build_mode.switches;
            GameFolders folders;
            build(source, mode, folders);
            // The expected directories come from the build in out/ and not from the source,
            // because the offsets in them depend on the VOL order, header size and compression of
            // each mode.
            expect_extracts_to(folders, folders.out(), resources, directory_files(folders.out()),
                               source.name + mode_text(mode));
        }
    }
}

// Adds the value as two bytes, low byte first: 300 is 0x012C and becomes 2C 01. Only values up to
// 0xFFFF fit; higher bits are dropped.
void put16(Bytes& bytes, std::size_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A version 3 game as shipped, in game/ from the build in out/: one file GAMEDIR holding an 8-byte
// header of the four sections' offsets and the four directory files joined, and the VOL files as
// gamevol.N.
void make_combined_game(const GameFolders& folders) {
    const fs::path built = folders.out();
    Bytes header;
    Bytes sections;
    for (const std::string& name : kDirectoryFileNames) {
        // The offset must be taken before the section is added, as it points to where this section
        // begins. The first is always 8, the size of the header; if the first directory has 6
        // bytes, the second offset is 14.
        put16(header, 8 + sections.size());
        const Bytes entries = read_bytes(built / name);
        sections.insert(sections.end(), entries.begin(), entries.end());
    }
    header.insert(header.end(), sections.begin(), sections.end());
    folders.game_file("GAMEDIR", header);
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        const std::string name = entry.path().filename().string();
        // Picks the VOL files and puts "game" before their names, so vol.0 becomes gamevol.0. The
        // separate directory files are not copied, since GAMEDIR now holds them.
        if (name.rfind("vol.", 0) == 0) {
            folders.game_file("game" + name, read_bytes(entry.path()));
        }
    }
}

TEST(ResunpackGames, CombinedDirectoryGameReadsBackByteForByte) {
    if (sample_and_games().empty()) {
        GTEST_SKIP() << "neither the sample nor the real games are present";
    }
    for (const Source& source : sample_and_games()) {
        SCOPED_TRACE(source.name);
        GameFolders folders;
        build(source, {"-v3", "-c"}, folders);
        make_combined_game(folders);
        // Unpacking the combined game must give back the four separate directory files as respack
        // wrote them to out/, so the joined sections have to be split at the right offsets.
        expect_extracts_to(folders, folders.game(), expected_resources(source),
                           directory_files(folders.out()), source.name + " combined");

        ProgramResult check = folders.run(kResunpack, {"-t", folders.game().string()});
        // Shows that the game was really read through GAMEDIR, and that the header version was
        // taken from the combined directory and not from a record in a VOL file.
        EXPECT_EQ(lines_starting(check.output, "Game folder"),
                  std::vector<std::string>{"Game folder " + folders.game().string() +
                                           ": combined directory file GAMEDIR, version 3 "
                                           "headers (combined directory)"});
    }
}

}  // namespace
}  // namespace agi::test
