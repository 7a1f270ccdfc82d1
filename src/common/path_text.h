#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace agi {

// A path as the tools take it from the command line and print it: UTF-8 text on every system.
// On Linux a path's bytes are that text unchanged. On Windows a path is UTF-16, and a narrow
// string would go through the ANSI code page, which has no room for most letters ("Ü" does not
// survive every one of them); these convert between UTF-16 and UTF-8 instead, and never throw.
std::string path_text(const std::filesystem::path& path);
std::filesystem::path path_from_text(std::string_view text);

#ifdef _WIN32
// The conversions under those two, for other text that Windows hands over wide (arguments).
std::string utf8_from_wide(std::wstring_view wide);
std::wstring wide_from_utf8(std::string_view text);
#endif

// Whether two paths name the same existing folder or file: the same identity on the same
// volume, whichever way each is spelled ("out", "out/", "./out", a link to it). False when
// either does not exist.
bool is_same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// What tells one existing file or folder from every other while it exists: its volume and its
// number there. A file renamed keeps it; another file renamed over its name has another.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `path` names (a link followed), or nothing when it does not exist.
std::optional<FileIdentity> file_identity(const std::filesystem::path& path);

}  // namespace agi
