/*
 * Finds out whether a game's VOL file reads as version 3 by following its records from the start
 * and counting those that chain. The directories serve only to choose the file, in
 * vol_of_first_logic; walk_first_vol makes sure it exists and walk does the counting, without
 * using the entries' offsets.
 */
#include "unpack/version_detection.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/dir_entry.h"
#include "format/vol_record_header.h"

namespace agi {
namespace {

std::optional<DirEntry> first_used_entry(std::span<const std::uint8_t> directory) {
    // Stops at the last whole entry, so stray bytes at the end of a directory are ignored.
    for (std::size_t at = 0; at + DirEntry::kSize <= directory.size(); at += DirEntry::kSize) {
        std::optional<DirEntry> entry =
            DirEntry::decode(directory.subspan(at).first<DirEntry::kSize>());
        if (entry) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> vol_of_first_logic(const GameFiles& files) {
    std::span<const std::uint8_t> logics = files.directories[ResourceKind::logic];
    if (logics.size() >= DirEntry::kSize) {
        if (std::optional<DirEntry> logic0 = DirEntry::decode(logics.first<DirEntry::kSize>())) {
            return logic0->vol;
        }
    }
    for (ResourceKind kind : kResourceKinds) {
        if (std::optional<DirEntry> entry = first_used_entry(files.directories[kind])) {
            return entry->vol;
        }
    }
    return std::nullopt;
}

namespace {

// The signature as far as the bytes go, and the VOL byte if it is there.
bool starts_like_a_record(std::span<const std::uint8_t> rest, int number) {
    // `rest` must not be empty, which the loop condition in walk ensures. Bytes that are missing
    // count as matching: a file ending in a lone 12 still starts like a record.
    return rest[0] == VolRecordHeader::kSignature0 &&
           (rest.size() < 2 || rest[1] == VolRecordHeader::kSignature1) &&
           (rest.size() < 3 || (rest[2] & ~VolRecordHeader::kPictureFlag) == number);
}

Version3Walk walk(std::span<const std::uint8_t> vol, int number) {
    const std::size_t header_size = VolRecordHeader::size_for(HeaderVersion::v3);
    Version3Walk walked{number, 0, false};
    std::size_t offset = 0;
    while (walked.chained < kVersion3RecordsToChain && offset < vol.size()) {
        std::span<const std::uint8_t> rest = vol.subspan(offset);
        std::optional<VolRecordHeader> header = VolRecordHeader::decode(rest, HeaderVersion::v3);
        // Cut off means that either the header itself or the stored bytes it announces do not fit
        // into what is left of the file.
        const bool cut_off = rest.size() < header_size ||
                             (header && header_size + header->stored_length > rest.size());
        if (!header || header->vol != number || cut_off) {
            // A record cut off by the end of the file is damage, not evidence: the records
            // before it decide. A first record cut off decides nothing.
            walked.says_version_3 =
                cut_off && walked.chained > 0 && starts_like_a_record(rest, number);
            return walked;
        }
        // A record with 93 stored bytes takes 100 with its 7-byte header, so the next must start
        // 100 bytes on.
        offset += header_size + header->stored_length;
        ++walked.chained;
    }
    // Reached after ten records or exactly at the end of the file. An empty VOL file has chained
    // none and so does not say version 3.
    walked.says_version_3 = walked.chained > 0;
    return walked;
}

}  // namespace

std::optional<Version3Walk> walk_first_vol(const GameFiles& files) {
    std::optional<int> vol = vol_of_first_logic(files);
    if (!vol || !files.vols[static_cast<std::size_t>(*vol)]) {
        return std::nullopt;
    }
    return walk(*files.vols[static_cast<std::size_t>(*vol)], *vol);
}

}  // namespace agi
