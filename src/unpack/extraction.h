#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "common/resource_kind.h"
#include "common/result.h"
#include "unpack/game_reader.h"
#include "unpack/output_files.h"

namespace agi {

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

// Writes into `folder` (created when missing) every resource of the game's `files` that the
// reading read cleanly, as <kind>.<number>, and the four directory files logDir, picDir, viewDir
// and sndDir holding each kind's whole entries, so that the folder serves a build as its
// resource path and its dir path at once. Files of these names are replaced; nothing else in the
// folder is touched. With the EarlyExtraction that the reading was given, it puts in place what
// that took; the rest it decodes again one at a time (see ResourceBytes), so that a reading that
// holds no bytes serves.
Result<void, OutputFailure> write_extraction(const GameFiles& files, const GameReading& reading,
                                             const std::filesystem::path& folder,
                                             StopRequested stop_requested = nullptr,
                                             EarlyExtraction* early = nullptr);

}  // namespace agi
