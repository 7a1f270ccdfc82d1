#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "agi/codec/lzw_decoder.h"
#include "common/header_version.h"
#include "common/resource_kind.h"
#include "format/dir_entry.h"
#include "format/vol_record_header.h"
#include "unpack/game_files.h"

namespace agi {

// What can be wrong with the record a used directory entry points at.
enum class RecordFault {
    no_vol_file,      // the entry's VOL file does not exist
    offset_past_end,  // the offset is at or past the end of the VOL file
    bad_signature,    // the record does not start with 12 34
    vol_mismatch,     // the header's VOL byte is not the entry's VOL number
    record_past_end,  // the header or the stored bytes run past the end of the VOL file
    overlaps_next,    // the stored bytes run into the record another entry points at
    lzw_broken,       // the LZW stream cannot be decoded
    lzw_length,       // the LZW stream ends before giving the header's resource length
    lzw_too_long,     // the LZW stream goes on past the header's resource length
    picture_length,   // the packed picture unpacks to another length than the header's
    picture_stored,   // the packed picture leaves some of its stored bytes unread
    version_unclear,  // it reads cleanly with one header version only, and the game's is unclear
};

struct RecordRead {
    std::optional<RecordFault> fault;  // nothing: `bytes` hold the resource
    std::vector<std::uint8_t> bytes;   // the resource file's bytes

    // What the fault messages tell.
    std::size_t vol_size = 0;                           // when the VOL file exists
    std::optional<VolRecordHeader> header;              // once the signature has been read
    std::array<std::uint8_t, 2> signature{};            // bad_signature
    LzwDecodeStatus lzw_status = LzwDecodeStatus::ok;   // lzw_broken
    std::size_t decoded_length = 0;                     // lzw_length, picture_length
    std::size_t stored_used = 0;                        // picture_stored
    std::uint32_t next_offset = 0;                      // overlaps_next
    HeaderVersion clean_only_with = HeaderVersion::v2;  // version_unclear
    // A clean LZW record whose END comes before its stored bytes end: they are left over.
    // Legal (a game may pad), so a warning, not a fault.
    std::size_t bytes_after_end = 0;
};

// Whether a read keeps the resource's bytes, only checks that the record gives them, or leaves
// them where the reader has them (its area, or the VOL file) until its next read: lent_bytes().
enum class RecordBytes { kept, dropped, lent };

// Reads the records of used entries and turns each into the bytes of the resource file that a
// build takes: records stored as they are are copied, packed pictures unpacked, LZW records
// decoded, and a decoded logic gets its message text encrypted again (the interpreter only
// decrypts logics stored as they are, so a build stores plain text in LZW streams). Records are
// decoded into one area kept for all the reads, so a record costs no memory beyond the bytes
// it keeps.
class RecordReader {
public:
    RecordRead read(const GameFiles& files, HeaderVersion version, ResourceKind kind,
                    const DirEntry& entry, RecordBytes bytes = RecordBytes::kept);

    // The resource of the last read with RecordBytes::lent, when it read cleanly; valid until
    // the next read.
    std::span<const std::uint8_t> lent_bytes() const { return lent_; }

private:
    std::vector<std::uint8_t> area_;
    std::span<const std::uint8_t> lent_;
};

// One read with a reader of its own.
RecordRead read_record(const GameFiles& files, HeaderVersion version, ResourceKind kind,
                       const DirEntry& entry);

}  // namespace agi
