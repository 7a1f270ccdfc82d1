/*
 * Builds a VOL record, header and stored bytes, as one unbroken run in the workspace. make_record
 * copies a resource in and calls make_record_in_place, which expects it to be there already. The
 * returned span points into the workspace, so it must be used before the next record is made.
 */
#include "pack/make_record.h"

#include <algorithm>
#include <array>

#include "format/vol_limits.h"
#include "format/vol_record_header.h"

namespace agi {

// Allocated on the first call and never resized here afterwards, so later calls return the same
// memory. Room for a header lies just in front of the returned area.
std::span<std::uint8_t> RecordWorkspace::resource_area() {
    if (input_.empty()) {
        input_.resize(VolRecordHeader::kMaxSize + kMaxResourceLength + 1);
    }
    return std::span<std::uint8_t>(input_).subspan(VolRecordHeader::kMaxSize);
}

// `length` must fit the 16-bit header fields: 65,535 does, while 65,536 would be cast to 0.
std::span<const std::uint8_t> make_record_in_place(std::size_t length, ResourceKind kind,
                                                   const ResourceOptions& options,
                                                   const RecordFormat& format, int vol,
                                                   RecordWorkspace& workspace) {
    const std::span<std::uint8_t> resource = workspace.resource_area().first(length);
    // Version 2 records keep this form, whatever format.compress says.
    StoredForm stored{resource, false};
    if (format.version == HeaderVersion::v3) {
        stored =
            select_and_compress(resource, kind, options, format.compress, workspace.compression);
    }
    VolRecordHeader header;
    header.version = format.version;
    header.vol = vol;
    header.packed_picture = stored.packed_picture;
    header.length = static_cast<std::uint16_t>(length);
    header.stored_length = static_cast<std::uint16_t>(stored.bytes.size());
    std::array<std::uint8_t, VolRecordHeader::kMaxSize> header_bytes{};
    const std::size_t header_size = header.encode(header_bytes);

    // Both places the stored bytes come from keep VolRecordHeader::kMaxSize bytes free in front.
    std::uint8_t* const start = stored.bytes.data() - header_size;
    // The header ends where the stored bytes begin. If it takes 5 of 7 reserved bytes, the record
    // starts 2 bytes into the buffer.
    std::copy_n(header_bytes.begin(), header_size, start);
    return {start, header_size + stored.bytes.size()};
}

std::span<const std::uint8_t> make_record(std::span<const std::uint8_t> resource, ResourceKind kind,
                                          const ResourceOptions& options,
                                          const RecordFormat& format, int vol,
                                          RecordWorkspace& workspace) {
    std::copy(resource.begin(), resource.end(), workspace.resource_area().begin());
    return make_record_in_place(resource.size(), kind, options, format, vol, workspace);
}

}  // namespace agi
