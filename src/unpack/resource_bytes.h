#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/header_version.h"
#include "common/resource_kind.h"
#include "format/dir_entry.h"
#include "unpack/game_files.h"
#include "unpack/game_reader.h"
#include "unpack/record_reader.h"

namespace agi {

// The bytes of a reading's resources one at a time, decoded again from the game's files into
// one area, for a mode that uses each resource once (drawing it, comparing it, writing it): its
// memory is bounded by the largest record, not by the number of entries. Entries that point at
// one record one after the other share one decoding. A reading that holds no bytes
// (RecordBytes::dropped) and this are all such a mode needs:
//
//     const GameReading reading = read_game(files, version, RecordBytes::dropped);
//     ResourceBytes bytes(files, reading);
//     for (const ResourceRead& resource : reading.resources) {
//         if (!resource.record.fault) {
//             use(resource, bytes.of(resource));
//         }
//     }
class ResourceBytes {
public:
    // `files` and `reading` must outlive this.
    ResourceBytes(const GameFiles& files, const GameReading& reading)
        : files_(files), version_(reading.header_version) {}

    // The resource file's bytes of `resource`, one of the reading's that read cleanly; valid
    // until the next call. Nothing for a faulty one.
    std::span<const std::uint8_t> of(const ResourceRead& resource);

private:
    struct RecordKey {
        ResourceKind kind = ResourceKind::logic;  // a logic's message text is encrypted again
        int vol = 0;
        std::uint32_t offset = 0;

        bool operator==(const RecordKey&) const = default;
    };

    const GameFiles& files_;
    HeaderVersion version_;
    RecordReader reader_;
    std::optional<RecordKey> last_;  // whose bytes the reader lends now
    std::span<const std::uint8_t> bytes_;
};

}  // namespace agi
