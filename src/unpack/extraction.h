#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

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

// Writes the resources of a game into `folder` while the game is read (as its RecordSink), so that
// their bytes are not all held until the reading is done: each under its name when that is free,
// else beside it, to be renamed over it by write_extraction. Only where a file can be written
// unnamed (Linux), so that a run stopped or killed leaves no part of a file and no temporary
// file of a free name; elsewhere it takes nothing. After a failed write or a stop it takes
// nothing more: write_extraction writes what it did not take, or fails on it as before.
class EarlyExtraction final : public RecordSink {
public:
    EarlyExtraction(std::filesystem::path folder, StopRequested stop_requested);
    EarlyExtraction(const EarlyExtraction&) = delete;
    EarlyExtraction& operator=(const EarlyExtraction&) = delete;
    ~EarlyExtraction() override;  // removes what write_extraction has not put in place

    bool take(const ResourceRead& resource, std::span<const std::uint8_t> bytes) override;

    // For write_extraction, once the reading is done: whether it made the folder; removing what
    // it wrote for a record the finished reading does not hold for taken (faulty after all, or
    // read again with the other header version); the name beside a taken resource's own that
    // its file waits under (empty when it is at its name); removing what is still beside.
    bool made_folder() const { return folder_made_; }
    void keep_only_taken(const GameReading& reading);
    std::filesystem::path beside_of(const ResourceRead& resource) const;
    void remove_unsettled();

private:
    struct Written {
        ResourceKind kind = ResourceKind::logic;
        int number = 0;
        std::filesystem::path path;    // at its name, or
        std::filesystem::path beside;  // beside it, when its name was taken
    };

    std::filesystem::path folder_;
    StopRequested stop_requested_;
    bool folder_made_ = false;
    bool declined_ = false;
    std::vector<Written> written_;  // in the reading's order
    bool settled_ = false;          // by keep_only_taken: what is at its name stays
};

// Writes into `folder` (created when missing) every resource read cleanly, as <kind>.<number>,
// and the four directory files logDir, picDir, viewDir and sndDir holding each kind's whole
// entries, so that the folder serves a build as its resource path and its dir path at once.
// Files of these names are replaced; nothing else in the folder is touched. With the
// EarlyExtraction that the reading was given, it puts in place what that took, and writes the
// rest.
Result<void, ExtractionFailure> write_extraction(
    const GameReading& reading, const PerKind<std::span<const std::uint8_t>>& directories,
    const std::filesystem::path& folder, StopRequested stop_requested = nullptr,
    EarlyExtraction* early = nullptr);

}  // namespace agi
