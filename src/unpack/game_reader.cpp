#include "unpack/game_reader.h"

#include <span>

namespace agi {
namespace {

void read_kind(const GameFiles& files, ResourceKind kind, GameReading& reading) {
    std::span<const std::uint8_t> directory = files.directories[kind];
    KindTotals& totals = reading.totals[kind];
    totals.entries = directory.size() / DirEntry::kSize;
    for (std::size_t number = 0; number < totals.entries; ++number) {
        std::optional<DirEntry> entry =
            DirEntry::decode(directory.subspan(number * DirEntry::kSize).first<DirEntry::kSize>());
        if (!entry) {
            continue;
        }
        ++totals.used;
        ResourceRead resource{kind, static_cast<int>(number), *entry,
                              read_record(files, reading.header_version, kind, *entry)};
        if (resource.record.fault) {
            ++totals.faults;
        } else {
            totals.bytes += resource.record.header->length;
            totals.stored += resource.record.header->stored_length;
        }
        reading.resources.push_back(std::move(resource));
    }
}

}  // namespace

std::size_t GameReading::fault_count() const {
    std::size_t count = 0;
    for (const KindTotals& kind : totals) {
        count += kind.faults;
    }
    return count;
}

GameReading read_game(const GameFiles& files, std::optional<HeaderVersion> forced_version) {
    GameReading reading;
    if (forced_version) {
        reading.header_version = *forced_version;
        reading.version_forced = true;
    } else {
        reading.guess = detect_header_version(files);
        reading.header_version = reading.guess.version;
    }
    for (ResourceKind kind : kResourceKinds) {
        read_kind(files, kind, reading);
    }
    return reading;
}

}  // namespace agi
