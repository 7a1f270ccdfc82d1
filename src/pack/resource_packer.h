#pragma once

#include <filesystem>
#include <string>

#include "common/resource_kind.h"
#include "common/result.h"
#include "format/resource_options.h"
#include "pack/build_failure.h"
#include "pack/build_settings.h"
#include "pack/make_record.h"
#include "pack/vol_writer.h"

namespace agi {

// Turns resource files into records in the VOL files of one build.
class ResourcePacker {
public:
    // VOL files go to the settings' output folder, named by vol_file_name(n, id).
    ResourcePacker(const BuildSettings& settings, std::string id);

    // Appends the resource in `resource_file` as one record and tells where it went. Normal
    // mode uses `entry_vol`, the VOL number of the resource's directory entry; one-big-VOL mode
    // fills VOL files in turn. A failed record leaves no part of itself behind.
    Result<RecordPlace, BuildFailure> pack(const std::filesystem::path& resource_file,
                                           int entry_vol, ResourceKind kind,
                                           const ResourceOptions& options);

private:
    Result<int, BuildFailure> choose_vol(int entry_vol, std::size_t length,
                                         const std::filesystem::path& resource_file);

    const BuildSettings& settings_;
    VolWriter vols_;
    RecordWorkspace workspace_;
    std::vector<std::uint8_t> reading_area_;  // one byte more than the largest resource
    int current_vol_ = 0;  // one-big-VOL mode: the VOL file being filled; never lowered
};

}  // namespace agi
