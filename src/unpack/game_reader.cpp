#include "unpack/game_reader.h"

#include <algorithm>
#include <array>
#include <span>

namespace agi {
namespace {

std::vector<ResourceRead> used_entries(const GameFiles& files) {
    std::vector<ResourceRead> resources;
    for (ResourceKind kind : kResourceKinds) {
        std::span<const std::uint8_t> directory = files.directories[kind];
        const std::size_t entries = directory.size() / DirEntry::kSize;
        for (std::size_t number = 0; number < entries; ++number) {
            std::optional<DirEntry> entry = DirEntry::decode(
                directory.subspan(number * DirEntry::kSize).first<DirEntry::kSize>());
            if (entry) {
                resources.push_back({kind, static_cast<int>(number), *entry, {}});
            }
        }
    }
    return resources;
}

// The offsets the entries point at, per VOL file, in order.
std::array<std::vector<std::uint32_t>, kMaxVolFiles> record_starts(
    const std::vector<ResourceRead>& resources) {
    std::array<std::vector<std::uint32_t>, kMaxVolFiles> starts;
    for (const ResourceRead& resource : resources) {
        starts[static_cast<std::size_t>(resource.entry.vol)].push_back(resource.entry.offset);
    }
    for (std::vector<std::uint32_t>& offsets : starts) {
        std::sort(offsets.begin(), offsets.end());
    }
    return starts;
}

// A record whose stored bytes run into the next record an entry points at has taken that
// record's header for its own bytes (a length field raised by damage, say).
void check_overlap(ResourceRead& resource, HeaderVersion version,
                   const std::vector<std::uint32_t>& starts) {
    RecordRead& record = resource.record;
    if (record.fault) {
        return;
    }
    const auto next = std::upper_bound(starts.begin(), starts.end(), resource.entry.offset);
    const std::uint64_t end = std::uint64_t{resource.entry.offset} +
                              VolRecordHeader::size_for(version) + record.header->stored_length;
    if (next != starts.end() && end > *next) {
        record.fault = RecordFault::overlaps_next;
        record.next_offset = *next;
        record.bytes.clear();
    }
}

// With a sink, the bytes of each clean record are lent to it first, and kept (when they are)
// only when it does not take them.
std::vector<ResourceRead> read_all(const GameFiles& files, HeaderVersion version,
                                   RecordReader& reader, RecordBytes bytes,
                                   RecordSink* sink = nullptr) {
    std::vector<ResourceRead> resources = used_entries(files);
    const auto starts = record_starts(resources);
    for (ResourceRead& resource : resources) {
        resource.record = reader.read(files, version, resource.kind, resource.entry,
                                      sink != nullptr ? RecordBytes::lent : bytes);
        check_overlap(resource, version, starts[static_cast<std::size_t>(resource.entry.vol)]);
        if (sink != nullptr && !resource.record.fault) {
            const std::span<const std::uint8_t> lent = reader.lent_bytes();
            resource.taken = sink->take(resource, lent);
            if (!resource.taken && bytes == RecordBytes::kept) {
                resource.record.bytes.assign(lent.begin(), lent.end());
            }
        }
    }
    return resources;
}

void add_totals(const GameFiles& files, GameReading& reading) {
    for (ResourceKind kind : kResourceKinds) {
        reading.totals[kind].entries = files.directories[kind].size() / DirEntry::kSize;
    }
    for (const ResourceRead& resource : reading.resources) {
        KindTotals& totals = reading.totals[resource.kind];
        ++totals.used;
        if (resource.record.fault) {
            ++totals.faults;
        } else {
            totals.bytes += resource.record.header->length;
            totals.stored += resource.record.header->stored_length;
        }
    }
}

// A clean record whose fields agree with the VOL file beyond its own bytes: it ends exactly where
// the next record an entry points at starts, or where the file ends, or its stored bytes decode
// exactly to its length. A record read with the wrong header version may still read cleanly by
// chance; it rarely checks out as well.
bool checks_out(const ResourceRead& resource, HeaderVersion version, const GameFiles& files,
                const std::vector<std::uint32_t>& starts) {
    const RecordRead& record = resource.record;
    if (record.fault) {
        return false;
    }
    const VolRecordHeader& header = *record.header;
    if (header.packed_picture || header.stored_length != header.length) {
        return true;
    }
    const std::uint64_t end = std::uint64_t{resource.entry.offset} +
                              VolRecordHeader::size_for(version) + header.stored_length;
    const auto next = std::upper_bound(starts.begin(), starts.end(), resource.entry.offset);
    if (next != starts.end()) {
        return end == *next;
    }
    return end == files.vols[static_cast<std::size_t>(resource.entry.vol)]->size();
}

struct Evidence {
    std::size_t checked_out = 0;
    std::size_t clean = 0;

    auto operator<=>(const Evidence&) const = default;
};

Evidence evidence(const std::vector<ResourceRead>& resources, HeaderVersion version,
                  const GameFiles& files) {
    const auto starts = record_starts(resources);
    Evidence found;
    for (const ResourceRead& resource : resources) {
        found.clean += !resource.record.fault;
        found.checked_out += checks_out(resource, version, files,
                                        starts[static_cast<std::size_t>(resource.entry.vol)]);
    }
    return found;
}

// A record that reads cleanly with one version only is a fault once the choice is unclear.
void fault_what_one_version_alone_reads(std::vector<ResourceRead>& chosen,
                                        const std::vector<ResourceRead>& other,
                                        HeaderVersion version) {
    const HeaderVersion other_version =
        version == HeaderVersion::v2 ? HeaderVersion::v3 : HeaderVersion::v2;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        RecordRead& record = chosen[i].record;
        const bool clean_here = !record.fault;
        if (clean_here == !other[i].record.fault) {
            continue;
        }
        record.fault = RecordFault::version_unclear;
        record.clean_only_with = clean_here ? version : other_version;
        record.bytes.clear();
        chosen[i].taken = false;
    }
}

void release_bytes(std::vector<ResourceRead>& resources) {
    for (ResourceRead& resource : resources) {
        std::vector<std::uint8_t>().swap(resource.record.bytes);
    }
}

// Chooses between the two readings of the same entries: the version whose records check out
// more often, then the one that reads more records cleanly, then the walk of the first VOL file.
// Only the reading the walk expects keeps its bytes, or lends them to the sink, so that a game is
// held once in memory; when the records overrule the walk, the chosen version is read again
// when its bytes are to be kept.
void choose_version(const GameFiles& files, GameReading& reading, RecordBytes bytes,
                    RecordSink* sink) {
    const HeaderVersion walked = reading.walk ? reading.walk->version() : HeaderVersion::v2;
    RecordReader reader;
    const auto bytes_for = [&](HeaderVersion version) {
        return bytes == RecordBytes::kept && version == walked ? RecordBytes::kept
                                                               : RecordBytes::dropped;
    };
    const auto sink_for = [&](HeaderVersion version) { return version == walked ? sink : nullptr; };
    std::vector<ResourceRead> as_v2 =
        read_all(files, HeaderVersion::v2, reader, bytes_for(HeaderVersion::v2),
                 sink_for(HeaderVersion::v2));
    std::vector<ResourceRead> as_v3 =
        read_all(files, HeaderVersion::v3, reader, bytes_for(HeaderVersion::v3),
                 sink_for(HeaderVersion::v3));
    const Evidence for_v2 = evidence(as_v2, HeaderVersion::v2, files);
    const Evidence for_v3 = evidence(as_v3, HeaderVersion::v3, files);
    HeaderVersion version = walked;
    if (for_v2 != for_v3) {
        version = for_v2 > for_v3 ? HeaderVersion::v2 : HeaderVersion::v3;
    }
    reading.header_version = version;
    reading.decision = version == walked ? VersionDecision::walk : VersionDecision::records;
    std::vector<ResourceRead>& chosen = version == HeaderVersion::v2 ? as_v2 : as_v3;
    std::vector<ResourceRead>& other = version == HeaderVersion::v2 ? as_v3 : as_v2;
    if (bytes == RecordBytes::kept && bytes_for(version) == RecordBytes::dropped) {
        release_bytes(other);
        chosen = read_all(files, version, reader, RecordBytes::kept);
    }
    if (for_v2 == for_v3) {
        for (std::size_t i = 0; i < as_v2.size(); ++i) {
            const bool clean_v2 = !as_v2[i].record.fault;
            const bool clean_v3 = !as_v3[i].record.fault;
            reading.clean_only_with_v2 += clean_v2 && !clean_v3;
            reading.clean_only_with_v3 += clean_v3 && !clean_v2;
        }
        if (reading.clean_only_with_v2 + reading.clean_only_with_v3 > 0) {
            reading.decision = VersionDecision::unclear;
            fault_what_one_version_alone_reads(chosen, other, version);
        }
    }
    reading.resources = std::move(chosen);
}

}  // namespace

std::size_t GameReading::fault_count() const {
    std::size_t count = 0;
    for (const KindTotals& kind : totals) {
        count += kind.faults;
    }
    return count;
}

GameReading read_game(const GameFiles& files, std::optional<HeaderVersion> switch_version,
                      RecordBytes bytes, RecordSink* sink) {
    GameReading reading;
    if (files.layout == DirectoryLayout::four_files) {
        reading.walk = walk_first_vol(files);
    }
    RecordReader reader;
    if (switch_version) {
        reading.header_version = *switch_version;
        reading.decision = VersionDecision::switch_given;
        reading.resources = read_all(files, *switch_version, reader, bytes, sink);
    } else if (files.layout == DirectoryLayout::combined) {
        reading.header_version = HeaderVersion::v3;
        reading.decision = VersionDecision::layout;
        reading.resources = read_all(files, HeaderVersion::v3, reader, bytes, sink);
    } else {
        choose_version(files, reading, bytes, sink);
    }
    add_totals(files, reading);
    return reading;
}

}  // namespace agi
