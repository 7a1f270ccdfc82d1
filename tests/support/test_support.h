#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "common/header_version.h"

namespace agi {

// Test messages name a version as 2 or 3.
inline std::ostream& operator<<(std::ostream& out, HeaderVersion version) {
    return out << version_number(version);
}

}  // namespace agi

namespace agi::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct ProgramResult {
    int exit_status = -1;  // -1 when the program did not exit normally
    std::string output;    // standard output
    std::string errors;    // standard error
};

struct RunOptions {
    std::string input;         // standard input; the program sees its end after these bytes
    bool close_input = false;  // run with standard input closed instead
    std::vector<std::string> extra_environment;  // "NAME=value"
};

// Runs a program and waits for it; nothing goes through a shell.
ProgramResult run_program(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const RunOptions& options = {});

Bytes read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_text(const std::filesystem::path& path, const std::string& text);

// Every regular file under a folder by its relative path, with its bytes.
std::map<std::string, Bytes> snapshot_folder(const std::filesystem::path& folder);

// The folder of real games, or nothing when it is absent (tests then skip with a message).
std::optional<std::filesystem::path> games_dir();

// The names of the games in games_dir(): folders holding game/ and res/.
std::vector<std::string> game_names();

}  // namespace agi::test
