#pragma once

#include <filesystem>
#include <optional>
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
    // VOL files are written in `write_folder`, named by vol_file_name(n, id), to be moved to the
    // settings' output folder once the build is whole; `made` hears of each when it is opened.
    ResourcePacker(const BuildSettings& settings, std::string id,
                   const std::filesystem::path& write_folder, FileMade made = {});

    // Gathers the resource in `resource_file` as one record and tells where it goes. Normal
    // mode uses `entry_vol`, the VOL number of the resource's directory entry; one-big-VOL mode
    // fills VOL files in turn. A failed record leaves no part of itself behind. The record
    // reaches its VOL file with the others gathered, by write_gathered.
    Result<RecordPlace, BuildFailure> pack(const std::filesystem::path& resource_file,
                                           int entry_vol, ResourceKind kind,
                                           const ResourceOptions& options);

    // The same for a resource made in memory (a compiled logic); `source` is the file it was
    // made from, which errors name.
    Result<RecordPlace, BuildFailure> pack_bytes(std::span<const std::uint8_t> resource,
                                                 const std::filesystem::path& source, int entry_vol,
                                                 ResourceKind kind, const ResourceOptions& options);

    // Whether the records gathered should be written now (see VolWriter::gathered_enough).
    bool gathered_enough() const { return vols_.gathered_enough(); }

    // Writes the records gathered. Should one fail, it and every record gathered after it are
    // given up (see VolWriter::write_gathered): the result tells which (0 for the first
    // gathered) and why.
    struct Unwritten {
        std::size_t record = 0;
        BuildFailure failure;
    };
    std::optional<Unwritten> write_gathered();

private:
    Result<RecordPlace, BuildFailure> pack_in_area(std::size_t length,
                                                   const std::filesystem::path& resource_file,
                                                   int entry_vol, ResourceKind kind,
                                                   const ResourceOptions& options);

    Result<int, BuildFailure> choose_vol(int entry_vol, std::size_t length,
                                         const std::filesystem::path& resource_file);

    const BuildSettings& settings_;
    VolWriter vols_;
    RecordWorkspace workspace_;  // each resource is read into its resource area
    int current_vol_ = 0;        // one-big-VOL mode: the VOL file being filled; never lowered
};

}  // namespace agi
