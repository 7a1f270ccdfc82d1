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

// The areas of make_record, kept from one record to the next. A resource is read into
// resource_area(), which has room before it for a record's header, so that a record that stores
// the resource as it is is made where the resource lies.
class RecordWorkspace {
public:
    // kMaxResourceLength + 1 bytes: a file that fills it is longer than a record can say.
    std::span<std::uint8_t> resource_area();

    CompressionWorkspace compression;

private:
    std::vector<std::uint8_t> input_;
};

// The record of one resource of at most 65,535 bytes for VOL file `vol`: the header, then the
// stored bytes: the resource's own in version 2, in version 3 those that compression chose. The
// resource is the first `length` bytes of the workspace's resource area, and may be changed (a
// compressed logic's text is toggled there). The record lives in the workspace until its next
// use.
std::span<const std::uint8_t> make_record_in_place(std::size_t length, ResourceKind kind,
                                                   const ResourceOptions& options,
                                                   const RecordFormat& format, int vol,
                                                   RecordWorkspace& workspace);

// The same for a resource that lies elsewhere: it is copied into the resource area first.
std::span<const std::uint8_t> make_record(std::span<const std::uint8_t> resource, ResourceKind kind,
                                          const ResourceOptions& options,
                                          const RecordFormat& format, int vol,
                                          RecordWorkspace& workspace);

}  // namespace agi
