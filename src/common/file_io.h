#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace agi {

enum class ReadStatus { ok, cannot_open, too_large, read_error };

struct FileReadResult {
    ReadStatus status = ReadStatus::cannot_open;
    std::vector<std::uint8_t> bytes;
};

// Reads a whole regular file; one that holds more than `max_size` bytes is refused, not cut.
// A folder or other non-regular file counts as one that cannot be opened.
FileReadResult read_whole_file(const std::filesystem::path& path, std::size_t max_size);

}  // namespace agi
