#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/resource_kind.h"
#include "dir/resource_options.h"

namespace agi {

// What a version 3 record stores for a resource.
struct StoredForm {
    std::vector<std::uint8_t> bytes;  // follow the header; their count is the stored length
    bool packed_picture = false;      // bit 7 of the header's VOL byte
};

// Chooses how a version 3 record stores `resource`: compressed with its kind's codec when the
// compression switch is on and the options allow it, and the result differs in length from the
// resource; otherwise the resource's own bytes. Pictures are nibble-packed, logics have their
// message text toggled and are LZW-encoded like views and sounds.
StoredForm select_and_compress(std::span<const std::uint8_t> resource, ResourceKind kind,
                               const ResourceOptions& options, bool compression_switch);

}  // namespace agi
