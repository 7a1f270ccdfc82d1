#include "vol/compression.h"

#include <optional>

#include "agi/codec/lzw_encoder.h"
#include "agi/codec/message_toggle.h"
#include "agi/codec/picture_packer.h"

namespace agi {
namespace {

// The codec writes into an area of this size; the stored length is a 16-bit field.
constexpr std::size_t kOutputAreaSize = 65536;
constexpr std::size_t kMaxStoredLength = 65535;

StoredForm as_it_is(std::span<const std::uint8_t> resource) {
    return {{resource.begin(), resource.end()}, false};
}

std::optional<std::size_t> run_codec(std::span<const std::uint8_t> resource, ResourceKind kind,
                                     std::span<std::uint8_t> area) {
    switch (kind) {
        case ResourceKind::picture:
            return pack_picture(resource, area);
        case ResourceKind::logic: {
            // Toggled in a copy: a logic that ends up stored as it is must keep the file's
            // bytes, since the interpreter toggles the text of such a record itself.
            std::vector<std::uint8_t> plain(resource.begin(), resource.end());
            toggle_messages(plain);
            return lzw_encode(plain, area);
        }
        case ResourceKind::view:
        case ResourceKind::sound:
            return lzw_encode(resource, area);
    }
    return std::nullopt;
}

}  // namespace

StoredForm select_and_compress(std::span<const std::uint8_t> resource, ResourceKind kind,
                               const ResourceOptions& options, bool compression_switch) {
    if (!compression_switch || !options.allows_compression()) {
        return as_it_is(resource);
    }
    // The packer keeps only the low nibble of a colour byte: a picture with a larger colour
    // number would not come back whole.
    if (kind == ResourceKind::picture && !picture_packs_losslessly(resource)) {
        return as_it_is(resource);
    }
    std::vector<std::uint8_t> area(kOutputAreaSize, 0);
    std::optional<std::size_t> stored_length = run_codec(resource, kind, area);
    // A result of the resource's own length reads as a record stored as it is; one that does
    // not fit the stored-length field cannot be written at all.
    if (!stored_length || *stored_length == resource.size() || *stored_length > kMaxStoredLength) {
        return as_it_is(resource);
    }
    area.resize(*stored_length);
    return {std::move(area), kind == ResourceKind::picture};
}

}  // namespace agi
