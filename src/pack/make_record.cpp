#include "pack/make_record.h"

#include <array>

#include "format/vol_record_header.h"

namespace agi {

std::span<const std::uint8_t> make_record(std::span<const std::uint8_t> resource, ResourceKind kind,
                                          const ResourceOptions& options,
                                          const RecordFormat& format, int vol,
                                          RecordWorkspace& workspace) {
    StoredForm stored{resource, false};
    if (format.version == HeaderVersion::v3) {
        stored =
            select_and_compress(resource, kind, options, format.compress, workspace.compression);
    }
    VolRecordHeader header;
    header.version = format.version;
    header.vol = vol;
    header.packed_picture = stored.packed_picture;
    header.length = static_cast<std::uint16_t>(resource.size());
    header.stored_length = static_cast<std::uint16_t>(stored.bytes.size());
    std::array<std::uint8_t, VolRecordHeader::kMaxSize> header_bytes{};
    const std::size_t header_size = header.encode(header_bytes);

    std::vector<std::uint8_t>& record = workspace.record;
    record.assign(header_bytes.begin(), header_bytes.begin() + header_size);
    record.insert(record.end(), stored.bytes.begin(), stored.bytes.end());
    return record;
}

}  // namespace agi
