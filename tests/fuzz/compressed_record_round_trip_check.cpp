#include <array>

#include "dir/resource_options.h"
#include "fuzz_checks.h"
#include "game/record_reader.h"
#include "vol/compression.h"
#include "vol/vol_record_header.h"

namespace agi::fuzz {

namespace {

constexpr std::size_t kLargestResource = 65535;

// The input: one byte for the kind (its value modulo 4, in kind order), then the resource.
std::optional<std::pair<ResourceKind, std::span<const std::uint8_t>>> split_kind(
    std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return std::nullopt;
    }
    const ResourceKind kind = kResourceKinds[data[0] % kResourceKinds.size()];
    data = data.subspan(1);
    return std::make_pair(kind, data.first(std::min(data.size(), kLargestResource)));
}

// A VOL file holding the one version 3 record that a compressed build writes for `resource`.
std::optional<Bytes> record_of(std::span<const std::uint8_t> resource, const StoredForm& form) {
    if (form.bytes.size() > 0xFFFF) {
        return std::nullopt;
    }
    VolRecordHeader header;
    header.version = 3;
    header.packed_picture = form.packed_picture;
    header.length = static_cast<std::uint16_t>(resource.size());
    header.stored_length = static_cast<std::uint16_t>(form.bytes.size());
    std::array<std::uint8_t, VolRecordHeader::kMaxSize> header_bytes{};
    const std::size_t header_size = header.encode(header_bytes);
    Bytes vol(header_size + form.bytes.size());
    std::copy(header_bytes.begin(), header_bytes.begin() + static_cast<std::ptrdiff_t>(header_size),
              vol.begin());
    std::copy(form.bytes.begin(), form.bytes.end(),
              vol.begin() + static_cast<std::ptrdiff_t>(header_size));
    return vol;
}

}  // namespace

Finding check_compressed_record_round_trip(std::span<const std::uint8_t> data) {
    const auto split = split_kind(data);
    if (!split) {
        return std::nullopt;
    }
    const auto [kind, resource] = *split;
    const StoredForm form = select_and_compress(resource, kind, ResourceOptions{}, true);
    if (form.packed_picture && kind != ResourceKind::picture) {
        return "the picture flag on another kind";
    }
    std::optional<Bytes> vol = record_of(resource, form);
    if (!vol) {
        return "a stored form longer than a stored length can tell";
    }
    GameFiles files;
    files.vols[0] = std::span<const std::uint8_t>(*vol);
    const RecordRead read = read_record(files, 3, kind, DirEntry{0, 0});
    if (read.fault) {
        return "the record a compressed build writes reads back as faulty";
    }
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
            seed[0] = static_cast<std::uint8_t>(k);
            std::copy(resource.begin(), resource.end(), seed.begin() + 1);
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}

}  // namespace agi::fuzz
