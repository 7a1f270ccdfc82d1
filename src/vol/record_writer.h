#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "common/build_settings.h"
#include "common/resource_kind.h"
#include "dir/resource_options.h"
#include "vol/console.h"

namespace agi {

// The largest resource a record can hold: its length is a 16-bit field.
inline constexpr std::size_t kMaxResourceLength = 65535;

// In one-big-VOL mode a VOL file is left for the next once a resource would bring it to this size.
inline constexpr std::uint64_t kVolFillLimit = 1 << 20;

struct RecordPlace {
    int vol = 0;
    std::uint32_t offset = 0;  // of the record's header in its VOL file
};

// Appends one resource as a record to a VOL file in the output folder and tells where it went.
// Normal mode uses `entry_vol`, the VOL number of the resource's directory entry; one-big-VOL
// mode fills VOL files in turn. On failure the message has been printed, the console has waited
// for a key, and no part of the record stays in the VOL file.
std::optional<RecordPlace> write_record(const std::filesystem::path& resource_file, int entry_vol,
                                        ResourceKind kind, const ResourceOptions& options,
                                        BuildSettings& settings, Console& console);

// The size of a VOL file in the output folder, 0 when there is none.
std::uint64_t vol_size(const BuildSettings& settings, int vol);

}  // namespace agi
