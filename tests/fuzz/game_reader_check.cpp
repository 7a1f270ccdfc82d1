/*
 * Turns the input bytes into the files of a game, reads them with read_game and compares the
 * result with facts worked out again from the same files. parse_game cuts the input into a
 * FuzzedGame that owns the bytes, and check_game_reader lays a GameFiles of spans over it, so the
 * FuzzedGame must outlive the reading. check_reading then tests the version, the order of the
 * resources and each resource, and check_totals recounts the sums last. Seeds go the other way:
 * game_input writes a loaded game in the layout that parse_game reads.
 */
#include <algorithm>
#include <array>

#include "format/combined_directory.h"
#include "fuzz_checks.h"
#include "unpack/game_folder.h"
#include "unpack/game_reader.h"

namespace agi::fuzz {

namespace {

// The fuzzer's bytes as a game:
//   byte 0      bits 0-1: header version (0 or 3: found from the records, 1: 2, 2: 3);
//               bit 2: one combined directory file in place of four
//   bytes 1-2   which VOL files exist (bit n: VOL file n), little-endian
//   then        one 32-bit little-endian length for each directory file (four, or the combined
//               one), then one for each VOL file that exists, in number order
//   then        the bytes of each file in the same order; a length past the end takes what is
//               left, so every input is some game.
constexpr std::uint8_t kFoundVersion = 0;
constexpr std::uint8_t kVersion2 = 1;
constexpr std::uint8_t kVersion3 = 2;
constexpr std::uint8_t kCombinedFlag = 0x04;

// Reads the input front to back. The position does not pass the end of the data, which keeps the
// subtraction in piece from wrapping.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    // Builds a little-endian number: 34 12 gives 0x1234. When the data runs out, the missing high
    // bytes count as zero, so a lone 05 read as four bytes gives 5. More than four bytes would
    // shift past the width of the value.
    std::uint32_t number(std::size_t bytes) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes && position_ < data_.size(); ++i) {
            value |= static_cast<std::uint32_t>(data_[position_++]) << (8 * i);
        }
        return value;
    }
    // A copy of its own exact size, so that a read past its end is caught.
    Bytes piece(std::size_t length) {
        // Clamping lets a wild length take the rest of the data, and later pieces are then empty.
        length = std::min(length, data_.size() - position_);
        Bytes bytes(data_.begin() + static_cast<std::ptrdiff_t>(position_),
                    data_.begin() + static_cast<std::ptrdiff_t>(position_ + length));
        position_ += length;
        return bytes;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

// Owns the bytes that the spans in GameFiles point into. An empty forced_version leaves the choice
// of version to read_game, and an empty slot in vols is a file that does not exist, unlike one
// that exists with no bytes.
struct FuzzedGame {
    std::optional<HeaderVersion> forced_version;
    bool combined = false;
    std::vector<Bytes> directory_files;  // four, or the combined one
    std::array<std::optional<Bytes>, kMaxVolFiles> vols;
};

// Succeeds on any input, even an empty one, which gives four empty directories and no VOL files.
FuzzedGame parse_game(std::span<const std::uint8_t> data) {
    ByteReader reader(data);
    FuzzedGame game;
    const std::uint32_t flags = reader.number(1);
    // The low two bits choose the version and bit 2 the layout: 0x06 has 6 & 3 = 2, so version 3
    // is forced, and 6 & 4 is set, so there is one combined directory.
    if ((flags & 3) == kVersion2) {
        game.forced_version = HeaderVersion::v2;
    } else if ((flags & 3) == kVersion3) {
        game.forced_version = HeaderVersion::v3;
    }
    game.combined = (flags & kCombinedFlag) != 0;
    const std::uint32_t present = reader.number(2);

    // The lengths all stand before the first file's bytes, so they have to be collected here
    // before any piece is taken.
    std::vector<std::uint32_t> lengths(game.combined ? 1 : 4);
    for (std::uint32_t& length : lengths) {
        length = reader.number(4);
    }
    std::array<std::uint32_t, kMaxVolFiles> vol_lengths{};
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        if ((present >> n) & 1) {
            vol_lengths[n] = reader.number(4);
        }
    }
    for (std::uint32_t length : lengths) {
        game.directory_files.push_back(reader.piece(length));
    }
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        if ((present >> n) & 1) {
            game.vols[n] = reader.piece(vol_lengths[n]);
        }
    }
    return game;
}

// The counterpart of ByteReader::number: the low byte goes first, so 0x1234 in two bytes becomes
// 34 12.
void append_number(Bytes& data, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The input that parse_game reads as this four-file game.
Bytes game_input(const GameFiles& files, std::uint8_t version) {
    // Bit n is set when VOL file n exists: files 0 and 2 give 1 + 4 = 5.
    std::uint32_t present = 0;
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        present |= files.vols[n] ? 1u << n : 0u;
    }
    // The version value fills the whole first byte, which leaves the combined flag clear; that is
    // why four directory lengths have to follow.
    Bytes data{version};
    append_number(data, present, 2);
    for (std::span<const std::uint8_t> directory : files.directories) {
        append_number(data, static_cast<std::uint32_t>(directory.size()), 4);
    }
    for (const auto& vol : files.vols) {
        if (vol) {
            append_number(data, static_cast<std::uint32_t>(vol->size()), 4);
        }
    }
    // The bytes follow in the order of the lengths above, directories first and then VOL files by
    // number. Another order would make parse_game cut the files at the wrong places.
    for (std::span<const std::uint8_t> directory : files.directories) {
        data.insert(data.end(), directory.begin(), directory.end());
    }
    for (const auto& vol : files.vols) {
        if (vol) {
            data.insert(data.end(), vol->begin(), vol->end());
        }
    }
    return data;
}

// A record stored as it is gives exactly the bytes behind its header.
bool copies_stored_bytes(const GameFiles& files, const ResourceRead& resource,
                         HeaderVersion version) {
    // The header and the VOL file are dereferenced without a test, so call this just for a record
    // that was read without fault and has a header.
    const VolRecordHeader& header = *resource.record.header;
    // A packed picture or a record whose two lengths differ has been transformed on reading, so
    // its stored bytes cannot be compared directly and it passes.
    if (header.packed_picture || header.stored_length != header.length) {
        return true;
    }
    const std::span<const std::uint8_t> vol =
        *files.vols[static_cast<std::size_t>(resource.entry.vol)];
    const std::span<const std::uint8_t> stored =
        vol.subspan(resource.entry.offset + VolRecordHeader::size_for(version), header.length);
    return std::equal(stored.begin(), stored.end(), resource.record.bytes.begin(),
                      resource.record.bytes.end());
}

// Decodes the resource's directory entry again and holds the reading to it, then tests the record.
// The tests build on one another: the number must lie within the directory before the entry is cut
// out, and the length must match the header before the bytes are compared.
Finding check_resource(const GameFiles& files, const ResourceRead& resource,
                       HeaderVersion version) {
    const std::span<const std::uint8_t> directory = files.directories[resource.kind];
    const std::size_t at = static_cast<std::size_t>(resource.number) * DirEntry::kSize;
    // A negative number turns into a huge unsigned offset in the line above, so it is rejected by
    // its sign and not left to the size test, where the sum could wrap.
    if (resource.number < 0 || at + DirEntry::kSize > directory.size()) {
        return "a resource number past its directory";
    }
    const std::optional<DirEntry> entry =
        DirEntry::decode(directory.subspan(at).first<DirEntry::kSize>());
    if (!entry || entry->vol != resource.entry.vol || entry->offset != resource.entry.offset) {
        return "a resource read from another entry than its own";
    }
    const RecordRead& record = resource.record;
    // A record has either a fault or bytes, not both. No fault with no bytes is fine when the
    // header's length is zero.
    if (record.fault && !record.bytes.empty()) {
        return "a faulty record still gives bytes";
    }
    if (!record.fault && (!record.header || record.bytes.size() != record.header->length)) {
        return "a clean record gives another length than its header's";
    }
    if (!record.fault && !copies_stored_bytes(files, resource, version)) {
        return "a record stored as it is gives other bytes than it stores";
    }
    return std::nullopt;
}

// Counts again from the resources what the reading states as sums. It must run after
// check_resource has passed every resource, because it reads the header of each record without a
// fault.
Finding check_totals(const GameFiles& files, const GameReading& reading) {
    std::size_t faults = 0;
    for (ResourceKind kind : kResourceKinds) {
        KindTotals expected;
        // Whole entries count; the division drops a partial entry at the end of the directory.
        expected.entries = files.directories[kind].size() / DirEntry::kSize;
        for (const ResourceRead& resource : reading.resources) {
            if (resource.kind != kind) {
                continue;
            }
            // A faulty resource counts as used and as a fault but adds nothing to the byte sums.
            ++expected.used;
            if (resource.record.fault) {
                ++expected.faults;
            } else {
                expected.bytes += resource.record.bytes.size();
                expected.stored += resource.record.header->stored_length;
            }
        }
        const KindTotals& totals = reading.totals[kind];
        if (totals.entries != expected.entries || totals.used != expected.used ||
            totals.faults != expected.faults || totals.bytes != expected.bytes ||
            totals.stored != expected.stored) {
            return "a kind's totals disagree with its resources";
        }
        faults += expected.faults;
    }
    if (reading.fault_count() != faults) {
        return "the fault count disagrees with the resources";
    }
    return std::nullopt;
}

Finding check_reading(const GameFiles& files, std::optional<HeaderVersion> forced_version) {
    const GameReading reading = read_game(files, forced_version);
    // A forced version wins over the layout, even for a combined directory. Without one, a
    // combined directory must be read as version 3, and four files may be read as either version.
    if (forced_version ? reading.header_version != *forced_version
        : files.layout == DirectoryLayout::combined
            ? reading.header_version != HeaderVersion::v3
            : reading.header_version != HeaderVersion::v2 &&
                  reading.header_version != HeaderVersion::v3) {
        return "the reading uses a header version it was not given";
    }
    if ((reading.decision == VersionDecision::switch_given) != forced_version.has_value()) {
        return "the reading's decision does not say whether a switch gave the version";
    }
    if (files.layout == DirectoryLayout::combined && reading.walk) {
        return "a combined directory's reading walked a VOL file";
    }
    for (std::size_t i = 0; i < reading.resources.size(); ++i) {
        const ResourceRead& resource = reading.resources[i];
        // Pairs compare by kind first and then by number. The test is >=, so the same kind and
        // number twice in a row is a finding too, which rules out duplicates.
        if (i > 0 &&
            std::make_pair(reading.resources[i - 1].kind, reading.resources[i - 1].number) >=
                std::make_pair(resource.kind, resource.number)) {
            return "the resources are not in kind order, then by number";
        }
        if (Finding finding = check_resource(files, resource, reading.header_version)) {
            return finding;
        }
    }
    return check_totals(files, reading);
}

}  // namespace

// Input that does not split into a combined directory is no finding: there is no game to read, so
// the check ends quietly.
Finding check_game_reader(std::span<const std::uint8_t> data) {
    const FuzzedGame game = parse_game(data);
    GameFiles files;
    if (game.combined) {
        auto sections = CombinedDirectory::split(game.directory_files[0]);
        if (!sections) {
            return std::nullopt;
        }
        files.directories = *sections;
        files.layout = DirectoryLayout::combined;
    } else {
        for (std::size_t i = 0; i < kKindCount; ++i) {
            files.directories.values[i] = game.directory_files[i];
        }
    }
    for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
        if (game.vols[n]) {
            files.vols[n] = std::span<const std::uint8_t>(*game.vols[n]);
        }
    }
    return check_reading(files, game.forced_version);
}

// Gives the same game three times, with the version left open and with each version forced, so one
// of the forced seeds may read real files under the wrong version. A combined folder gives no
// seeds, since game_input writes the four-file layout.
std::vector<Bytes> game_reader_seeds(const std::filesystem::path& folder) {
    const auto loaded = load_game_folder(folder);
    if (!loaded || loaded->layout.layout != DirectoryLayout::four_files) {
        return {};
    }
    const GameFiles files = loaded->files();
    return {game_input(files, kFoundVersion), game_input(files, kVersion2),
            game_input(files, kVersion3)};
}

}  // namespace agi::fuzz
