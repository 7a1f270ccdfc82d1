#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/resource_kind.h"
#include "common/result.h"
#include "unpack/game_reader.h"

namespace agi {

enum class ExtractionError {
    cannot_create_folder,
    cannot_write_file,  // no part of it is left behind
    stopped,            // the program was asked to stop: the file was not put in place
};

// Whether the program has been asked to stop (by a signal). A file being written when it is
// asked is removed instead of being put in place, and no other file is written.
using StopRequested = bool (*)();

struct ExtractionFailure {
    ExtractionError error = ExtractionError::cannot_write_file;
    std::filesystem::path path;
};

// Makes `folder` and the folders above it when missing, and removes from it the temporary files
// that an earlier run stopped while writing left (see is_leftover_temporary_file).
Result<void, ExtractionFailure> create_output_folder(const std::filesystem::path& folder);

// Whether a file name is one of write_whole_file's temporary files, "logic.3.resunpack-0":
// a name resunpack writes (a resource file, a directory file, a resource's PNG drawing), then
// ".resunpack-" and the attempt, 0 to 99. Only such files are removed as leftovers.
bool is_leftover_temporary_file(std::string_view name);

// Replaces the file at `path` whole with `bytes`, or leaves it as it was.
Result<void, ExtractionFailure> write_whole_file(const std::filesystem::path& path,
                                                 std::span<const std::uint8_t> bytes,
                                                 StopRequested stop_requested = nullptr);

// Writes into `folder` (created when missing) every resource read cleanly, as <kind>.<number>,
// and the four directory files logDir, picDir, viewDir and sndDir holding each kind's whole
// entries, so that the folder serves a build as its resource path and its dir path at once.
// Files of these names are replaced; nothing else in the folder is touched.
Result<void, ExtractionFailure> write_extraction(
    const GameReading& reading, const PerKind<std::span<const std::uint8_t>>& directories,
    const std::filesystem::path& folder, StopRequested stop_requested = nullptr);

}  // namespace agi
