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

// On Windows a program's standard output in text mode ends each line with CR LF; `output` and
// `errors` hold the text as a text-mode read gives it back (each CR LF read as LF), so that the
// same expected text serves both systems, and `output_bytes` the bytes as written.
struct ProgramResult {
    int exit_status = -1;      // -1 when the program did not exit normally
    std::string output;        // standard output
    std::string errors;        // standard error
    std::string output_bytes;  // standard output, byte for byte
};

struct RunOptions {
    std::string input;         // standard input; the program sees its end after these bytes
    bool close_input = false;  // run with standard input closed instead
    std::vector<std::string> extra_environment;  // "NAME=value"
};

// Runs a program and waits for it; nothing goes through a shell. Arguments are UTF-8.
ProgramResult run_program(const std::filesystem::path& program,
                          const std::vector<std::string>& args, const RunOptions& options = {});

#ifdef _WIN32
// The command line that starts `program` with `args`, each quoted as the C runtime splits it.
std::wstring windows_command_line(const std::filesystem::path& program,
                                  const std::vector<std::string>& args);

// Text as a text-mode read gives it back: each CR LF as LF.
std::string text_mode_read(const std::string& bytes);

// The same, ending the program after `seconds` with exit status 124, as coreutils' timeout does.
ProgramResult run_program_with_time_limit(int seconds, const std::filesystem::path& program,
                                          const std::vector<std::string>& args,
                                          const RunOptions& options = {});
#endif

// The line end a program's standard output gets in text mode: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr const char* kTextLineEnd = "\r\n";
#else
inline constexpr const char* kTextLineEnd = "\n";
#endif

// `text` as a program writes it to standard output in text mode: each LF as kTextLineEnd.
std::string with_text_line_ends(const std::string& text);

Bytes read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_text(const std::filesystem::path& path, const std::string& text);

// Every regular file under a folder by its relative path ("sub/name" on every system), with its
// bytes.
std::map<std::string, Bytes> snapshot_folder(const std::filesystem::path& folder);

// Whether the file system of the temporary folder ignores case in names (Windows does; so does
// wine on any file system), where two names that differ only in case are one file.
bool file_system_ignores_case();

// Whether this program can make symbolic links. libstdc++ has no symbolic links on Windows (and
// an account there needs a right to make them), so tests of links skip there.
bool can_make_symlinks();

// `link` as a symbolic link to the file `target` where links can be made, else as a copy of it:
// for tests that only need many names for the same bytes.
void link_or_copy(const std::filesystem::path& target, const std::filesystem::path& link);

// A path from UTF-8 text, and the UTF-8 text of a path (what the programs take as arguments and
// print), on every system: a narrow string would go through the ANSI code page on Windows.
std::filesystem::path utf8_path(const std::string& text);
std::string utf8_text(const std::filesystem::path& path);

// The folder of real games, or nothing when it is absent (tests then skip with a message).
std::optional<std::filesystem::path> games_dir();

// The names of the games in games_dir(): folders holding game/ and res/.
std::vector<std::string> game_names();

}  // namespace agi::test
