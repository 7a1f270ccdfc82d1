/*
 * Decodes a resource's record on demand and keeps the last key and span, so a repeated key skips
 * the reader.
 */
#include "unpack/resource_bytes.h"

namespace agi {

std::span<const std::uint8_t> ResourceBytes::of(const ResourceRead& resource) {
    if (resource.record.fault) {
        return {};
    }
    const RecordKey key{resource.kind, resource.entry.vol, resource.entry.offset};
    if (last_ == key) {
        return bytes_;
    }
    const RecordRead read =
        reader_.read(files_, version_, resource.kind, resource.entry, RecordBytes::lent);
    // A failed read is remembered too: the same record then gives an empty span without another
    // try.
    last_ = key;
    bytes_ = read.fault ? std::span<const std::uint8_t>() : reader_.lent_bytes();
    return bytes_;
}

}  // namespace agi
