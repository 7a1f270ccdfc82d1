/*
 * Reads a built game folder back through the project's game reader, so that tests can compare its
 * records with what was meant to be written. The directory and VOL files that exist are loaded
 * into memory and handed to read_game together; its result is then sorted into slots by kind and
 * resource number. A missing directory file or a faulty record becomes a line in the list of
 * problems, and reading goes on with the rest.
 */
#include "support/read_back.h"

#include <system_error>

#include "format/file_names.h"
#include "unpack/game_reader.h"

namespace agi::test {
namespace {

std::string fault_name(RecordFault fault) {
    switch (fault) {
        case RecordFault::no_vol_file:
            return "no VOL file";
        case RecordFault::offset_past_end:
            return "offset past the end of its VOL file";
        case RecordFault::bad_signature:
            return "no record header";
        case RecordFault::vol_mismatch:
            return "header names another VOL";
        case RecordFault::record_past_end:
            return "record cut short";
        case RecordFault::lzw_broken:
            return "broken LZW stream";
        case RecordFault::lzw_length:
            return "LZW stream does not decode to its length";
        case RecordFault::overlaps_next:
            return "record runs into the next";
        case RecordFault::version_unclear:
            return "header version unclear";
        case RecordFault::lzw_too_long:
            return "LZW stream goes on past its length";
        case RecordFault::picture_length:
            return "packed picture does not unpack to its length";
        case RecordFault::picture_stored:
            return "packed picture leaves stored bytes unread";
    }
    return "unknown fault";
}

// A file's bytes, or nothing when there is no such regular file.
std::optional<Bytes> read_if_present(const std::filesystem::path& path) {
    // The overload with an error_code returns false for a path that cannot be queried, where the
    // other would throw.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return read_bytes(path);
}

}  // namespace

ReadBack read_back(const std::filesystem::path& folder, HeaderVersion header_version) {
    ReadBack result;
    // A build that ended early leaves some directory files out: read what is there.
    std::array<Bytes, 4> directories;
    std::array<std::optional<Bytes>, kMaxVolFiles> vols;
    GameFiles files;
    for (ResourceKind kind : kResourceKinds) {
        // The kind's value serves as the array index, so the four kinds must be numbered 0 to 3.
        const std::size_t index = static_cast<std::size_t>(kind);
        const std::filesystem::path path = folder / directory_file_name(kind);
        std::optional<Bytes> bytes = read_if_present(path);
        if (!bytes) {
            result.problems.push_back("no directory file " + path.string());
            continue;
        }
        directories[index] = std::move(*bytes);
        files.directories[kind] = directories[index];
    }
    for (std::size_t number = 0; number < kMaxVolFiles; ++number) {
        // Unlike a missing directory file, a missing VOL file adds no problem here; its slot just
        // stays unset.
        vols[number] = read_if_present(folder / vol_file_name(static_cast<int>(number)));
        if (vols[number]) {
            // Only a view: vols owns the bytes and has to outlive the use of files.
            files.vols[number] = std::span<const std::uint8_t>(*vols[number]);
        }
    }
    const GameReading reading = read_game(files, header_version);
    for (ResourceKind kind : kResourceKinds) {
        // Sized before filling, because the next loop writes by resource number; slots it does not
        // write stay empty.
        result.entries[static_cast<std::size_t>(kind)].resize(reading.totals[kind].entries);
    }
    for (const ResourceRead& resource : reading.resources) {
        if (resource.record.fault) {
            result.problems.push_back(resource_file_name(resource.kind, resource.number) + ": " +
                                      fault_name(*resource.record.fault));
            continue;
        }
        // The header is dereferenced only after the fault check above has let the record through.
        result.entries[static_cast<std::size_t>(resource.kind)][resource.number] =
            ReadBackRecord{resource.entry.vol, resource.entry.offset, *resource.record.header,
                           resource.record.bytes};
    }
    return result;
}

}  // namespace agi::test
