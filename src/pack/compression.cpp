#include "pack/compression.h"

#include <optional>

#include "agi/codec/message_toggle.h"
#include "agi/codec/picture_packer.h"
#include "format/vol_limits.h"

namespace agi {
namespace {

// One byte more than a stored length can say, so that a stream that outgrows the field is
// seen to.
constexpr std::size_t kOutputAreaSize = kMaxResourceLength + 1;

std::optional<std::size_t> run_codec(std::span<std::uint8_t> resource, ResourceKind kind,
                                     std::span<std::uint8_t> area,
                                     CompressionWorkspace& workspace) {
    switch (kind) {
        case ResourceKind::picture:
            return pack_picture(resource, area);
        case ResourceKind::logic:
            toggle_messages(resource);
            return workspace.encoder.encode(resource, area);
        case ResourceKind::view:
        case ResourceKind::sound:
            return workspace.encoder.encode(resource, area);
    }
    return std::nullopt;
}

}  // namespace

StoredForm select_and_compress(std::span<std::uint8_t> resource, ResourceKind kind,
                               const ResourceOptions& options, bool compression_switch,
                               CompressionWorkspace& workspace) {
    const StoredForm as_it_is{resource, false};
    if (!compression_switch || !options.allows_compression()) {
        return as_it_is;
    }
    // The packer keeps only the low nibble of a colour byte: a picture with a larger colour
    // number would not come back whole.
    if (kind == ResourceKind::picture && !picture_packs_losslessly(resource)) {
        return as_it_is;
    }
    workspace.output.resize(VolRecordHeader::kMaxSize + kOutputAreaSize);
    const std::span<std::uint8_t> area =
        std::span<std::uint8_t>(workspace.output).subspan(VolRecordHeader::kMaxSize);
    std::optional<std::size_t> stored_length = run_codec(resource, kind, area, workspace);
    // A result of the resource's own length reads as a record stored as it is; one that does
    // not fit the stored-length field cannot be written at all.
    if (!stored_length || *stored_length == resource.size() ||
        *stored_length > kMaxResourceLength) {
        // The interpreter toggles the text of a logic stored as it is itself: it must hold the
        // file's bytes.
        if (kind == ResourceKind::logic) {
            toggle_messages(resource);
        }
        return as_it_is;
    }
    return {area.first(*stored_length), kind == ResourceKind::picture};
}

}  // namespace agi
