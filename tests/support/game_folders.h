#pragma once

// The one fixture of the end-to-end tests: the folders both programs work on, in a fresh
// temporary folder, and the built programs that run on them.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/header_version.h"
#include "common/resource_kind.h"
#include "support/test_support.h"

namespace agi::test {

inline constexpr ResourceKind kLogic = ResourceKind::logic;
inline constexpr ResourceKind kPicture = ResourceKind::picture;
inline constexpr ResourceKind kView = ResourceKind::view;
inline constexpr ResourceKind kSound = ResourceKind::sound;

// The built programs.
extern const std::filesystem::path kRespack;
extern const std::filesystem::path kResunpack;

// The names the tests expect, written out here rather than taken from the code under test:
// "logic", and "logDir", in kind order.
std::string kind_text(ResourceKind kind);
inline const std::array<std::string, 4> kDirectoryFileNames{"logDir", "picDir", "viewDir",
                                                            "sndDir"};
// "logic.12".
std::string resource_name(ResourceKind kind, int number);

// Every regular file under a path by its relative path (the path itself when it is a file), or
// nothing for a missing path: what "unchanged" is checked against.
std::map<std::string, Bytes> snapshot(const std::filesystem::path& path);

// The files of a folder that resunpack writes for resources: all but the four directory files.
std::map<std::string, Bytes> resource_files(const std::filesystem::path& folder);

// res/ (resource files) and dir/ (directory files), what respack builds from, and out/, where it
// builds, made empty at the start; game/, a game as resunpack reads it, made with its first
// file; unpacked/, where resunpack writes, not there at the start. Every run checks that it
// changed none of res/, dir/ and game/.
class GameFolders {
public:
    GameFolders();

    std::filesystem::path res() const { return root_ / "res"; }
    std::filesystem::path dir() const { return root_ / "dir"; }
    std::filesystem::path out() const { return root_ / "out"; }
    std::filesystem::path game() const { return root_ / "game"; }
    std::filesystem::path unpacked() const { return root_ / "unpacked"; }
    // A path beside the folders, inside none of them.
    std::filesystem::path beside(const std::string& name) const { return root_ / name; }

    void resource(const std::string& name, const Bytes& bytes) const;
    void resource(ResourceKind kind, int number, const Bytes& bytes) const;
    std::filesystem::path resource_file(ResourceKind kind, int number) const;
    // The options file beside a resource file.
    void options(ResourceKind kind, int number, const std::string& text) const;

    void directory(const std::string& name, const Bytes& bytes) const;
    void directory(ResourceKind kind, const Bytes& bytes) const;
    // All four directory files, empty unless given.
    void directories(const Bytes& log = {}, const Bytes& pic = {}, const Bytes& view = {},
                     const Bytes& snd = {}) const;

    void game_file(const std::string& name, const Bytes& bytes) const;
    // The four directory files of game/ as version 2 games ship them: in lower case, empty
    // unless given.
    void game_directories(const Bytes& log = {}, const Bytes& pic = {}, const Bytes& view = {},
                          const Bytes& snd = {}) const;

    // A file respack wrote.
    Bytes built(const std::string& name) const { return read_bytes(out() / name); }

    // res/, dir/ and out/ as respack's three paths.
    std::vector<std::string> build_paths() const;
    // respack with `switches` and the three paths.
    ProgramResult build(std::vector<std::string> switches = {},
                        const RunOptions& options = {}) const;
    // respack with `switches` from another game's resource and directory files (the sample, a
    // real game) into out/.
    ProgramResult build_from(const std::filesystem::path& res, const std::filesystem::path& dir,
                             std::vector<std::string> switches,
                             const RunOptions& options = {}) const;
    // resunpack with `switches`, game/ and unpacked/.
    ProgramResult unpack(std::vector<std::string> switches = {}) const;
    // Any program with exactly `args`.
    ProgramResult run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {}) const;
    // Whatever `run` runs, with the same check of the input folders.
    ProgramResult keeping_inputs(const std::function<ProgramResult()>& run) const;

    // Checks a build in out/ against res/ and dir/: every VOL file there is whole records, and
    // every new directory entry of a used input entry points at the start of a record that reads
    // back to its resource file's bytes, except those of `failed`, which are empty.
    void expect_built(HeaderVersion version,
                      const std::set<std::pair<ResourceKind, int>>& failed = {}) const;

private:
    TempDir root_;
};

}  // namespace agi::test
