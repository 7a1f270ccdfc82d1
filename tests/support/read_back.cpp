#include "support/read_back.h"

#include <map>
#include <system_error>

#include "codec/lzw_decoder.h"
#include "codec/message_toggle.h"
#include "codec/picture_packer.h"
#include "common/file_names.h"
#include "common/resource_kind.h"
#include "dir/dir_entry.h"

namespace agi::test {
namespace {

using VolFiles = std::map<int, std::optional<Bytes>>;

const std::optional<Bytes>& vol_file(const std::filesystem::path& folder, int number,
                                     VolFiles& vol_files) {
    auto found = vol_files.find(number);
    if (found == vol_files.end()) {
        const std::filesystem::path path = folder / vol_file_name(number);
        std::error_code error;
        std::optional<Bytes> bytes;
        if (std::filesystem::is_regular_file(path, error)) {
            bytes = read_bytes(path);
        }
        found = vol_files.emplace(number, std::move(bytes)).first;
    }
    return found->second;
}

// Gives back the resource a record stores, as an interpreter reads it: unpacked when the picture
// flag is set, as it is when the stored length equals the length, LZW-decoded otherwise.
std::optional<ReadBackRecord> read_record(const std::filesystem::path& folder, ResourceKind kind,
                                          const DirEntry& entry, int header_version,
                                          VolFiles& vol_files, std::string& problem) {
    const std::optional<Bytes>& vol_bytes = vol_file(folder, entry.vol, vol_files);
    if (!vol_bytes) {
        problem = "no VOL file " + vol_file_name(entry.vol);
        return std::nullopt;
    }
    const Bytes& vol = *vol_bytes;
    if (entry.offset > vol.size()) {
        problem = "offset past the end of " + vol_file_name(entry.vol);
        return std::nullopt;
    }
    std::span<const std::uint8_t> rest = std::span(vol).subspan(entry.offset);
    std::optional<VolRecordHeader> header = VolRecordHeader::decode(rest, header_version);
    if (!header) {
        problem = "no record header";
        return std::nullopt;
    }
    if (header->vol != entry.vol) {
        problem = "header names VOL " + std::to_string(header->vol);
        return std::nullopt;
    }
    rest = rest.subspan(header->size());
    if (rest.size() < header->stored_length) {
        problem = "record cut short";
        return std::nullopt;
    }
    std::span<const std::uint8_t> stored = rest.first(header->stored_length);
    ReadBackRecord record{entry.vol, entry.offset, *header, {}};
    if (header->packed_picture) {
        if (kind != ResourceKind::picture) {
            problem = "picture flag on another kind";
            return std::nullopt;
        }
        record.resource.resize(header->length);
        PictureUnpackResult unpacked = unpack_picture(stored, record.resource);
        if (unpacked.written != header->length || unpacked.consumed != stored.size()) {
            problem = "packed picture does not unpack to its length";
            return std::nullopt;
        }
        return record;
    }
    if (header->stored_length == header->length) {
        record.resource.assign(stored.begin(), stored.end());
        return record;
    }
    record.resource.resize(header->length);
    LzwDecodeResult decoded = lzw_decode(stored, record.resource);
    if (decoded.status != LzwDecodeStatus::ok || decoded.written != header->length) {
        problem = "LZW stream does not decode to its length";
        return std::nullopt;
    }
    // The interpreter toggles the message text of an LZW-encoded logic back after decoding.
    if (kind == ResourceKind::logic) {
        toggle_messages(record.resource);
    }
    return record;
}

}  // namespace

ReadBack read_back(const std::filesystem::path& folder, int header_version) {
    ReadBack result;
    VolFiles vol_files;
    for (ResourceKind kind : kResourceKinds) {
        const std::filesystem::path dir_path = folder / directory_file_name(kind);
        std::error_code error;
        if (!std::filesystem::is_regular_file(dir_path, error)) {
            result.problems.push_back("no directory file " + dir_path.string());
            continue;
        }
        Bytes dir = read_bytes(dir_path);
        auto& entries = result.entries[static_cast<std::size_t>(kind)];
        for (std::size_t at = 0; at + DirEntry::kSize <= dir.size(); at += DirEntry::kSize) {
            std::optional<DirEntry> entry =
                DirEntry::decode(std::span(dir).subspan(at).first<DirEntry::kSize>());
            if (!entry) {
                entries.emplace_back();
                continue;
            }
            std::string problem;
            entries.push_back(
                read_record(folder, kind, *entry, header_version, vol_files, problem));
            if (!problem.empty()) {
                result.problems.push_back(
                    resource_file_name(kind, static_cast<int>(entries.size() - 1)) + ": " +
                    problem);
            }
        }
    }
    return result;
}

}  // namespace agi::test
