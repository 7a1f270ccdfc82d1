#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/header_version.h"
#include "common/resource_kind.h"
#include "format/resource_options.h"
#include "pack/compression.h"

namespace agi {

// How a build stores its records.
struct RecordFormat {
    HeaderVersion version = HeaderVersion::v2;
    bool compress = false;  // version 3 only
};

// The areas of make_record, kept from one record to the next.
struct RecordWorkspace {
    CompressionWorkspace compression;
    std::vector<std::uint8_t> record;
};

// The record of one resource of at most 65,535 bytes for VOL file `vol`: the header, then the
// stored bytes: the resource's own in version 2, in version 3 those that compression chose. The
// bytes live in the workspace until its next use.
std::span<const std::uint8_t> make_record(std::span<const std::uint8_t> resource, ResourceKind kind,
                                          const ResourceOptions& options,
                                          const RecordFormat& format, int vol,
                                          RecordWorkspace& workspace);

}  // namespace agi
