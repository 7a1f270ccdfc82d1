/*
 * Brings one resource at a time into the shared workspace, from a file or from memory, then takes
 * a common path: choose the VOL file, make the record in place, append it. The place returned by a
 * pack call is provisional until write_gathered() reports no failure. In one-big-VOL mode the
 * order of calls decides which VOL file a resource lands in, because the current number carries
 * over from call to call.
 */
#include "pack/resource_packer.h"

#include <algorithm>
#include <utility>

#include "common/file.h"
#include "format/dir_entry.h"
#include "format/vol_limits.h"

namespace agi {
namespace {

// Every file error but an excess of size is reported as an unreadable resource.
BuildError build_error(FileError error) {
    return error == FileError::too_large ? BuildError::resource_too_large
                                         : BuildError::resource_unreadable;
}

BuildError build_error(VolError error) {
    switch (error) {
        case VolError::cannot_open:
            return BuildError::vol_unopenable;
        case VolError::full:
            return BuildError::vol_full;
        case VolError::write_failed:
            break;
    }
    return BuildError::vol_write_failed;
}

}  // namespace

ResourcePacker::ResourcePacker(const BuildSettings& settings, std::string id,
                               const std::filesystem::path& write_folder, FileMade made)
    : settings_(settings),
      vols_(write_folder, settings.output_path, std::move(id), std::move(made)) {}

Result<int, BuildFailure> ResourcePacker::choose_vol(int entry_vol, std::size_t length,
                                                     const std::filesystem::path& resource_file) {
    if (!settings_.one_big_vol) {
        return entry_vol;
    }
    // The header is not counted, and the next VOL file is not tested again.
    if (vols_.size(current_vol_) + length >= kVolFillLimit) {
        // The current number is left alone on this failure, so a later, smaller resource may still
        // fit in the last VOL file.
        if (current_vol_ == DirEntry::kMaxVol) {
            return Failure{BuildFailure{BuildError::no_vol_left, resource_file}};
        }
        ++current_vol_;
    }
    return current_vol_;
}

Result<RecordPlace, BuildFailure> ResourcePacker::pack(const std::filesystem::path& resource_file,
                                                       int entry_vol, ResourceKind kind,
                                                       const ResourceOptions& options) {
    auto resource = read_whole_file_into(resource_file, workspace_.resource_area());
    if (!resource) {
        return Failure{BuildFailure{build_error(resource.error()), resource_file}};
    }
    return pack_in_area(resource->size(), resource_file, entry_vol, kind, options);
}

Result<RecordPlace, BuildFailure> ResourcePacker::pack_bytes(std::span<const std::uint8_t> resource,
                                                             const std::filesystem::path& source,
                                                             int entry_vol, ResourceKind kind,
                                                             const ResourceOptions& options) {
    std::span<std::uint8_t> area = workspace_.resource_area();
    // The area is one byte longer than the longest resource, so filling it is already too much:
    // 65,535 bytes pass and 65,536 are refused.
    if (resource.size() >= area.size()) {
        return Failure{BuildFailure{BuildError::resource_too_large, source}};
    }
    // Making the record may change the area, so the caller's bytes are copied and stay as they
    // were.
    std::copy(resource.begin(), resource.end(), area.begin());
    return pack_in_area(resource.size(), source, entry_vol, kind, options);
}

Result<RecordPlace, BuildFailure> ResourcePacker::pack_in_area(
    std::size_t length, const std::filesystem::path& resource_file, int entry_vol,
    ResourceKind kind, const ResourceOptions& options) {
    // The VOL number comes first because the record is made for it.
    Result<int, BuildFailure> vol = choose_vol(entry_vol, length, resource_file);
    if (!vol) {
        return Failure{vol.error()};
    }
    const RecordFormat format{settings_.version, settings_.compress};
    // The record is a view into the workspace, which the next resource overwrites.
    std::span<const std::uint8_t> record =
        make_record_in_place(length, kind, options, format, *vol, workspace_);
    Result<RecordPlace, VolError> place = vols_.append(*vol, record);
    if (!place) {
        // From here on a failure concerns the VOL file, so its path is named rather than the
        // resource's.
        return Failure{BuildFailure{build_error(place.error()), vols_.path(*vol)}};
    }
    return *place;
}

std::optional<ResourcePacker::Unwritten> ResourcePacker::write_gathered() {
    const std::optional<UnwrittenRecord> unwritten = vols_.write_gathered();
    if (!unwritten) {
        return std::nullopt;
    }
    // The record's index is passed on unchanged, for the caller to match with the resources it has
    // packed since the last write.
    return Unwritten{unwritten->record,
                     BuildFailure{build_error(VolError::write_failed), vols_.path(unwritten->vol)}};
}

}  // namespace agi
