/*
 * Lays out input folders for a test, runs the pack and unpack programs on them and checks what a
 * build wrote. The writers fill the resource, directory and game folders first, then build or
 * unpack appends folder paths to the switches and starts the program. Both go through one wrapper
 * that compares the input folders before and after the run. expect_built comes after a build: it
 * reads the output folder back and holds every directory entry against the input directory file
 * and the resource file it stands for.
 */
#include "support/game_folders.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <system_error>

#include "format/vol_record_header.h"
#include "support/read_back.h"
#include "support/same_bytes.h"

namespace agi::test {
namespace fs = std::filesystem;

// Both paths are macros that the build has to define, otherwise this does not compile.
const fs::path kRespack = RESPACK_BIN;
const fs::path kResunpack = RESUNPACK_BIN;

// The kind's numeric value is the index, so the names must stay in the order of the enum's values;
// kDirectoryFileNames is indexed the same way.
std::string kind_text(ResourceKind kind) {
    static const std::array<std::string, 4> names{"logic", "picture", "view", "sound"};
    return names[static_cast<std::size_t>(kind)];
}

std::string resource_name(ResourceKind kind, int number) {
    return kind_text(kind) + "." + std::to_string(number);
}

// A lone file is returned under the empty name, and a path that is neither file nor folder gives
// an empty map. A game folder that no test has made therefore compares equal before and after a
// run.
std::map<std::string, Bytes> snapshot(const fs::path& path) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        return {{"", read_bytes(path)}};
    }
    if (!fs::is_directory(path, error)) {
        return {};
    }
    return snapshot_folder(path);
}

std::map<std::string, Bytes> resource_files(const fs::path& folder) {
    std::map<std::string, Bytes> files = snapshot_folder(folder);
    for (const std::string& name : kDirectoryFileNames) {
        files.erase(name);
    }
    return files;
}

namespace {

// The offsets at which the records of a VOL file start, or nothing when the file does not
// consist of whole records (a cut header, a stored length running past the end, a bad
// signature).
std::optional<std::set<std::uint32_t>> record_starts(const fs::path& vol_file,
                                                     HeaderVersion version) {
    const Bytes bytes = read_bytes(vol_file);
    std::set<std::uint32_t> starts;
    std::size_t position = 0;
    while (position < bytes.size()) {
        std::span<const std::uint8_t> rest(bytes.data() + position, bytes.size() - position);
        std::optional<VolRecordHeader> header = VolRecordHeader::decode(rest, version);
        // Checked before the position moves, so the loop can only end exactly at the end of the
        // file. An empty file gives an empty set, which is not the same as nothing.
        if (!header || header->size() + header->stored_length > rest.size()) {
            return std::nullopt;
        }
        starts.insert(static_cast<std::uint32_t>(position));
        // Two version 2 records of 3 and 4 bytes, each with a 5-byte header, start at 0 and 8, and
        // the walk ends at 17.
        position += header->size() + header->stored_length;
    }
    return starts;
}

}  // namespace

GameFolders::GameFolders() {
    // The game and unpacked folders are not made here; game_file makes the first when it is
    // needed.
    fs::create_directory(res());
    fs::create_directory(dir());
    fs::create_directory(out());
}

void GameFolders::resource(const std::string& name, const Bytes& bytes) const {
    write_bytes(res() / name, bytes);
}

void GameFolders::resource(ResourceKind kind, int number, const Bytes& bytes) const {
    write_bytes(resource_file(kind, number), bytes);
}

fs::path GameFolders::resource_file(ResourceKind kind, int number) const {
    return res() / resource_name(kind, number);
}

void GameFolders::options(ResourceKind kind, int number, const std::string& text) const {
    // The suffix is added to the text of the path, because the / operator would make it a file
    // inside a folder.
    write_text(resource_file(kind, number).string() + ".options", text);
}

void GameFolders::directory(const std::string& name, const Bytes& bytes) const {
    write_bytes(dir() / name, bytes);
}

void GameFolders::directory(ResourceKind kind, const Bytes& bytes) const {
    directory(kDirectoryFileNames[static_cast<std::size_t>(kind)], bytes);
}

void GameFolders::directories(const Bytes& log, const Bytes& pic, const Bytes& view,
                              const Bytes& snd) const {
    directory(ResourceKind::logic, log);
    directory(ResourceKind::picture, pic);
    directory(ResourceKind::view, view);
    directory(ResourceKind::sound, snd);
}

void GameFolders::game_file(const std::string& name, const Bytes& bytes) const {
    fs::create_directories(game());
    write_bytes(game() / name, bytes);
}

void GameFolders::game_directories(const Bytes& log, const Bytes& pic, const Bytes& view,
                                   const Bytes& snd) const {
    game_file("logdir", log);
    game_file("picdir", pic);
    game_file("viewdir", view);
    game_file("snddir", snd);
}

std::vector<std::string> GameFolders::build_paths() const {
    return {res().string(), dir().string(), out().string()};
}

ProgramResult GameFolders::build(std::vector<std::string> switches,
                                 const RunOptions& options) const {
    return build_from(res(), dir(), std::move(switches), options);
}

ProgramResult GameFolders::build_from(const fs::path& res, const fs::path& dir,
                                      std::vector<std::string> switches,
                                      const RunOptions& options) const {
    // The order is fixed: switches, resource folder, directory folder, output folder. The output
    // is the fixture's own even when the inputs come from elsewhere.
    switches.insert(switches.end(), {res.string(), dir.string(), out().string()});
    return run(kRespack, switches, options);
}

ProgramResult GameFolders::unpack(std::vector<std::string> switches) const {
    switches.push_back(game().string());
    switches.push_back(unpacked().string());
    return run(kResunpack, switches);
}

ProgramResult GameFolders::run(const fs::path& program, const std::vector<std::string>& args,
                               const RunOptions& options) const {
    return keeping_inputs([&] { return run_program(program, args, options); });
}

// Compares the fixture's own three input folders, whichever folders the program was given. The
// checks are EXPECTs because a fatal assertion cannot return from a function with a result.
ProgramResult GameFolders::keeping_inputs(const std::function<ProgramResult()>& run) const {
    const auto res_before = snapshot(res());
    const auto dir_before = snapshot(dir());
    const auto game_before = snapshot(game());
    ProgramResult result = run();
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(res()), res_before)
        << "the resource folder changed";
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(dir()), dir_before) << "the dir folder changed";
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(game()), game_before)
        << "the game folder changed";
    return result;
}

// A failed ASSERT leaves only this function; the calling test goes on.
void GameFolders::expect_built(HeaderVersion version,
                               const std::set<std::pair<ResourceKind, int>>& failed) const {
    std::map<int, std::set<std::uint32_t>> starts;
    for (const fs::directory_entry& file : fs::directory_iterator(out())) {
        const std::string name = file.path().filename().string();
        if (name.rfind("vol.", 0) != 0 || !file.is_regular_file()) {
            continue;
        }
        std::optional<std::set<std::uint32_t>> records = record_starts(file.path(), version);
        ASSERT_TRUE(records) << name << " holds a part record";
        // Keyed by number, so that "vol.12" is found by an entry whose VOL is 12.
        starts[std::stoi(name.substr(4))] = *records;
    }

    // A build that ended early leaves the later directory files out.
    std::vector<std::string> missing;
    for (const std::string& name : kDirectoryFileNames) {
        if (!fs::exists(out() / name)) {
            missing.push_back("no directory file " + (out() / name).string());
        }
    }
    const ReadBack read = read_back(out(), version);
    // The comparison is of whole lists, so the missing files must be listed in the order and
    // wording that read_back uses.
    EXPECT_EQ(read.problems, missing);

    for (ResourceKind kind : kResourceKinds) {
        const std::string& file_name = kDirectoryFileNames[static_cast<std::size_t>(kind)];
        if (!fs::exists(out() / file_name)) {
            continue;
        }
        const Bytes input = read_bytes(dir() / file_name);
        // Whole entries only: an input of 10 bytes must give 9 bytes of output.
        EXPECT_EQ(fs::file_size(out() / file_name), input.size() / 3 * 3)
            << file_name << " has another number of entries";
        const auto& entries = read.entries[static_cast<std::size_t>(kind)];
        for (std::size_t n = 0; n < entries.size(); ++n) {
            const int number = static_cast<int>(n);
            const std::string name = resource_name(kind, number);
            // A first byte of 0xFF marks an empty entry. VOL 15 at offset 0 begins with 0xF0 and
            // so counts as used.
            if (input[3 * n] == 0xFF || failed.count({kind, number}) != 0) {
                EXPECT_FALSE(entries[n]) << name << " should be empty";
                continue;
            }
            ASSERT_TRUE(entries[n]) << name << " is empty";
            auto vol = starts.find(entries[n]->vol);
            // Must stop here on failure, since the next check dereferences the iterator.
            ASSERT_NE(vol, starts.end()) << name << ": no VOL file";
            EXPECT_EQ(vol->second.count(entries[n]->offset), 1u)
                << name << " points at no record start";
            EXPECT_PRED_FORMAT2(test::SameBytes, entries[n]->resource,
                                read_bytes(resource_file(kind, number)))
                << name;
        }
    }
}

}  // namespace agi::test
