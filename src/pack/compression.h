#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "agi/codec/lzw_encoder.h"
#include "common/resource_kind.h"
#include "format/resource_options.h"
#include "format/vol_record_header.h"

namespace agi {

// The areas compression works in, kept from one resource to the next: the encoder's dictionary
// and the codec's output, which is written after VolRecordHeader::kMaxSize bytes of room so that
// a record's header can be put in front of it without moving it.
struct CompressionWorkspace {
    LzwEncoder encoder;
    std::vector<std::uint8_t> output;
};

// What a version 3 record stores for a resource.
struct StoredForm {
    // Follow the header; their count is the stored length. They are the resource itself or lie
    // in the workspace's output, and live until the workspace is used again.
    std::span<std::uint8_t> bytes;
    bool packed_picture = false;  // bit 7 of the header's VOL byte
};

// Chooses how a version 3 record stores `resource`: compressed with its kind's codec when the
// compression switch is on and the options allow it, and the result differs in length from the
// resource; otherwise the resource's own bytes. Pictures are nibble-packed, logics have their
// message text toggled and are LZW-encoded like views and sounds. A logic is toggled where it
// lies: when it is stored as it is it holds its own bytes again, and otherwise the toggled ones.
StoredForm select_and_compress(std::span<std::uint8_t> resource, ResourceKind kind,
                               const ResourceOptions& options, bool compression_switch,
                               CompressionWorkspace& workspace);

}  // namespace agi
