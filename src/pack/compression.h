#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "agi/codec/lzw_encoder.h"
#include "common/resource_kind.h"
#include "format/resource_options.h"

namespace agi {

// The areas compression works in, kept from one resource to the next: the encoder's
// dictionary, the codec's output and the plain-text copy of a logic.
struct CompressionWorkspace {
    LzwEncoder encoder;
    std::vector<std::uint8_t> output;
    std::vector<std::uint8_t> plain_logic;
};

// What a version 3 record stores for a resource.
struct StoredForm {
    // Follow the header; their count is the stored length. They point into the resource or
    // into the workspace, and live until the workspace is used again.
    std::span<const std::uint8_t> bytes;
    bool packed_picture = false;  // bit 7 of the header's VOL byte
};

// Chooses how a version 3 record stores `resource`: compressed with its kind's codec when the
// compression switch is on and the options allow it, and the result differs in length from the
// resource; otherwise the resource's own bytes. Pictures are nibble-packed, logics have their
// message text toggled and are LZW-encoded like views and sounds.
StoredForm select_and_compress(std::span<const std::uint8_t> resource, ResourceKind kind,
                               const ResourceOptions& options, bool compression_switch,
                               CompressionWorkspace& workspace);

}  // namespace agi
