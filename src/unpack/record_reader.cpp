/*
 * Turns a used directory entry into the bytes of its resource, checking from the outside in: VOL
 * file, offset, signature, header, VOL number, stored length, then the stored bytes themselves.
 * The first check that fails ends the read with its fault, and later steps rely on earlier ones,
 * so their order matters. RecordReader::read does the checks up to the stored length, and
 * decode_stored_bytes then decodes by one of three ways.
 */
#include "unpack/record_reader.h"

#include "agi/codec/message_toggle.h"
#include "agi/codec/picture_packer.h"
#include "format/vol_limits.h"

namespace agi {
namespace {

// Drops the bytes so that a faulty read hands on no part of a resource, but leaves the header and
// lengths gathered so far for the message.
RecordRead with_fault(RecordRead read, RecordFault fault) {
    read.fault = fault;
    read.bytes.clear();
    return read;
}

// Decodes the stored bytes of a record whose header has been checked into `area`, which holds
// the header's length, and keeps them in read.bytes or lends them through `lent` when asked to.
RecordRead decode_stored_bytes(RecordRead read, std::span<const std::uint8_t> stored,
                               ResourceKind kind, std::span<std::uint8_t> area, RecordBytes bytes,
                               std::span<const std::uint8_t>& lent) {
    const VolRecordHeader& header = *read.header;
    const auto keep = [&](std::span<const std::uint8_t> resource) {
        if (bytes == RecordBytes::kept) {
            read.bytes.assign(resource.begin(), resource.end());
        } else if (bytes == RecordBytes::lent) {
            lent = resource;
        }
    };
    // Tested before the lengths are compared: a packed picture whose stored length equals its
    // resource length would otherwise pass for one stored as it is.
    if (header.packed_picture) {
        PictureUnpackResult unpacked = unpack_picture(stored, area);
        read.decoded_length = unpacked.written;
        read.stored_used = unpacked.consumed;
        if (unpacked.written != header.length) {
            return with_fault(std::move(read), RecordFault::picture_length);
        }
        if (unpacked.consumed != stored.size()) {
            return with_fault(std::move(read), RecordFault::picture_stored);
        }
        keep(area);
        return read;
    }
    // Equal lengths mean the bytes were stored as they are. A lent span then points into the VOL
    // file rather than the area, and a logic needs no toggle because its text is still encrypted.
    if (header.stored_length == header.length) {
        keep(stored);
        return read;
    }
    LzwDecodeResult decoded = lzw_decode(stored, area);
    read.lzw_status = decoded.status;
    read.decoded_length = decoded.written;
    if (decoded.status == LzwDecodeStatus::too_long) {
        return with_fault(std::move(read), RecordFault::lzw_too_long);
    }
    if (decoded.status != LzwDecodeStatus::ok) {
        return with_fault(std::move(read), RecordFault::lzw_broken);
    }
    // The stream ended properly but too early, for example after 150 bytes where the header
    // promises 200.
    if (decoded.written != header.length) {
        return with_fault(std::move(read), RecordFault::lzw_length);
    }
    read.bytes_after_end = stored.size() - decoded.consumed;
    // A lent logic is toggled in the area itself, a kept one in its copy below. At most one of the
    // two runs, since a second toggle would undo the first.
    if (kind == ResourceKind::logic && bytes == RecordBytes::lent) {
        toggle_messages(area);
    }
    keep(area);
    if (kind == ResourceKind::logic && bytes == RecordBytes::kept) {
        toggle_messages(read.bytes);
    }
    return read;
}

}  // namespace

RecordRead RecordReader::read(const GameFiles& files, HeaderVersion version, ResourceKind kind,
                              const DirEntry& entry, RecordBytes bytes) {
    RecordRead read;
    // Cleared before any check, so that after a failed read lent_bytes() does not still show the
    // resource of an earlier one.
    lent_ = {};
    const std::optional<std::span<const std::uint8_t>>& vol =
        files.vols[static_cast<std::size_t>(entry.vol)];
    if (!vol) {
        return with_fault(std::move(read), RecordFault::no_vol_file);
    }
    read.vol_size = vol->size();
    // Past this check at least one byte remains, which reading record[0] below depends on.
    if (entry.offset >= vol->size()) {
        return with_fault(std::move(read), RecordFault::offset_past_end);
    }
    std::span<const std::uint8_t> record = vol->subspan(entry.offset);
    const std::size_t header_size = VolRecordHeader::size_for(version);
    read.signature = {record[0], record.size() > 1 ? record[1] : std::uint8_t{0}};
    // A record cut off inside its signature runs past the end; one that starts otherwise is
    // not a record at all.
    const bool signature_matches =
        read.signature[0] == VolRecordHeader::kSignature0 &&
        (record.size() < 2 || read.signature[1] == VolRecordHeader::kSignature1);
    if (!signature_matches) {
        return with_fault(std::move(read), RecordFault::bad_signature);
    }
    read.header = VolRecordHeader::decode(record, version);
    if (!read.header) {
        return with_fault(std::move(read), RecordFault::record_past_end);
    }
    if (read.header->vol != entry.vol) {
        return with_fault(std::move(read), RecordFault::vol_mismatch);
    }
    // With a 7-byte header and 100 stored bytes the record needs 107 bytes; if only 105 remain it
    // is faulty, and taking the subspan below would run out of range.
    if (header_size + read.header->stored_length > record.size()) {
        return with_fault(std::move(read), RecordFault::record_past_end);
    }
    // Allocated by the first record that passes the checks, then reused at full size by later
    // reads.
    if (area_.empty()) {
        area_.resize(kMaxResourceLength);
    }
    const std::span<const std::uint8_t> stored =
        record.subspan(header_size, read.header->stored_length);
    // Cut to the header's length, so the decoders get no more room than the resource should fill.
    const std::span<std::uint8_t> unpacked = std::span(area_).first(read.header->length);
    return decode_stored_bytes(std::move(read), stored, kind, unpacked, bytes, lent_);
}

RecordRead read_record(const GameFiles& files, HeaderVersion version, ResourceKind kind,
                       const DirEntry& entry) {
    // This reader ends with the call, so the bytes must be kept, as they are by default; a lent
    // span could not outlive its area.
    RecordReader reader;
    return reader.read(files, version, kind, entry);
}

}  // namespace agi
