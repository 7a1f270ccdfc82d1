/*
 * Turns fuzzer bytes into a resource, makes the record a compressed version 3 build would store,
 * and reads it back through the unpacking code. split_kind takes the input apart, the check
 * returns a text for the first mismatch or nothing, and the seed maker writes inputs in the same
 * layout from resource files.
 */
#include <array>

#include "format/resource_options.h"
#include "format/vol_limits.h"
#include "format/vol_record_header.h"
#include "fuzz_checks.h"
#include "pack/make_record.h"
#include "unpack/record_reader.h"

namespace agi::fuzz {

namespace {

// The input: one byte for the kind (its value modulo 4, in kind order), then the resource.
std::optional<std::pair<ResourceKind, std::span<const std::uint8_t>>> split_kind(
    std::span<const std::uint8_t> data) {
    // Without a first byte there is no kind, and the check counts the input as passed.
    if (data.empty()) {
        return std::nullopt;
    }
    const ResourceKind kind = kResourceKinds[data[0] % kResourceKinds.size()];
    data = data.subspan(1);
    return std::make_pair(kind, data.first(std::min(data.size(), kMaxResourceLength)));
}

}  // namespace

Finding check_compressed_record_round_trip(std::span<const std::uint8_t> data) {
    const auto split = split_kind(data);
    if (!split) {
        return std::nullopt;
    }
    const auto [kind, resource] = *split;
    // One workspace for every input, as a build keeps one for every resource.
    static RecordWorkspace workspace;
    const std::span<const std::uint8_t> vol =
        make_record(resource, kind, ResourceOptions{}, {HeaderVersion::v3, true}, 0, workspace);
    // Byte 2 follows the signature 12 34 and holds the flag and the VOL number together, hence the
    // mask.
    if ((vol[2] & VolRecordHeader::kPictureFlag) != 0 && kind != ResourceKind::picture) {
        return "the picture flag on another kind";
    }
    // The record is all of VOL 0 and begins at offset 0, where DirEntry{0, 0} looks for it.
    GameFiles files;
    files.vols[0] = vol;
    const RecordRead read = read_record(files, HeaderVersion::v3, kind, DirEntry{0, 0});
    if (read.fault) {
        return "the record a compressed build writes reads back as faulty";
    }
    // With both ends given, equal also fails on different lengths.
    if (!std::equal(read.bytes.begin(), read.bytes.end(), resource.begin(), resource.end())) {
        return "the record a compressed build writes reads back to other bytes";
    }
    return std::nullopt;
}

std::vector<Bytes> compressed_record_round_trip_seeds(const std::filesystem::path& folder) {
    std::vector<Bytes> seeds;
    for (std::size_t k = 0; k < kResourceKinds.size(); ++k) {
        const std::array<std::string_view, 1> kind{kind_name(kResourceKinds[k])};
        for (const Bytes& resource : resource_files(folder, kind)) {
            Bytes seed(1 + resource.size());
            // k is below the number of kinds, so the modulo in split_kind gives k back.
            seed[0] = static_cast<std::uint8_t>(k);
            std::copy(resource.begin(), resource.end(), seed.begin() + 1);
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}

}  // namespace agi::fuzz
