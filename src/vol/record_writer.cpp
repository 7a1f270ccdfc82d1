#include "vol/record_writer.h"

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "common/file_io.h"
#include "common/file_names.h"
#include "dir/dir_entry.h"
#include "vol/compression.h"
#include "vol/vol_record_header.h"

namespace agi {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::filesystem::path vol_path(const BuildSettings& settings, int vol) {
    return settings.output_path / vol_file_name(vol);
}

std::optional<RecordPlace> fail(Console& console) {
    console.wait_for_key();
    return std::nullopt;
}

// The VOL number for a resource of `length` bytes, or nothing when one-big-VOL mode has used
// up every VOL file a directory entry can name.
std::optional<int> choose_vol(BuildSettings& settings, int entry_vol, std::size_t length) {
    if (!settings.one_big_vol) {
        return entry_vol;
    }
    // The header is not counted, and the next VOL file is not tested again.
    if (vol_size(settings, settings.current_vol) + length >= kVolFillLimit) {
        if (settings.current_vol == DirEntry::kMaxVol) {
            return std::nullopt;
        }
        ++settings.current_vol;
    }
    return settings.current_vol;
}

// The header and the stored bytes: the resource's own in version 2, in version 3 those that
// compression chose.
std::vector<std::uint8_t> make_record(const BuildSettings& settings, int vol, ResourceKind kind,
                                      const ResourceOptions& options,
                                      std::span<const std::uint8_t> resource) {
    StoredForm stored;
    if (settings.header_version == 3) {
        stored = select_and_compress(resource, kind, options, settings.compress);
    } else {
        stored.bytes.assign(resource.begin(), resource.end());
    }
    VolRecordHeader header;
    header.version = settings.header_version;
    header.vol = vol;
    header.packed_picture = stored.packed_picture;
    header.length = static_cast<std::uint16_t>(resource.size());
    header.stored_length = static_cast<std::uint16_t>(stored.bytes.size());
    std::array<std::uint8_t, VolRecordHeader::kMaxSize> header_bytes{};
    std::size_t header_size = header.encode(header_bytes);

    std::vector<std::uint8_t> record(header_bytes.begin(), header_bytes.begin() + header_size);
    record.insert(record.end(), stored.bytes.begin(), stored.bytes.end());
    return record;
}

// Appends `record` and closes the file; true when every byte reached it.
bool append_and_close(File file, std::span<const std::uint8_t> record) {
    bool written = std::fwrite(record.data(), 1, record.size(), file.get()) == record.size();
    // Buffered bytes reach the file only here, so a full disk may show itself only now.
    bool closed = std::fclose(file.release()) == 0;
    return written && closed;
}

}  // namespace

std::uint64_t vol_size(const BuildSettings& settings, int vol) {
    std::error_code error;
    std::uint64_t size = std::filesystem::file_size(vol_path(settings, vol), error);
    return error ? 0 : size;
}

std::optional<RecordPlace> write_record(const std::filesystem::path& resource_file, int entry_vol,
                                        ResourceKind kind, const ResourceOptions& options,
                                        BuildSettings& settings, Console& console) {
    FileReadResult resource = read_whole_file(resource_file, kMaxResourceLength);
    if (resource.status == ReadStatus::too_large) {
        console.out() << "Error resource file " << resource_file.string()
                      << " is larger than 65535 bytes\n";
        return fail(console);
    }
    if (resource.status != ReadStatus::ok) {
        console.out() << "Error opening resource file " << resource_file.string() << "\n";
        return fail(console);
    }

    std::optional<int> vol = choose_vol(settings, entry_vol, resource.bytes.size());
    if (!vol) {
        console.out() << "Error no VOL file left for " << resource_file.string() << "\n";
        return fail(console);
    }

    const std::filesystem::path path = vol_path(settings, *vol);
    File file(std::fopen(path.c_str(), "ab"));
    long end = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) {
        end = std::ftell(file.get());
    }
    if (end < 0) {
        console.out() << "Error opening VOL file " << path.string() << "\n";
        return fail(console);
    }
    const auto offset = static_cast<std::uint64_t>(end);
    if (!DirEntry::addressable(*vol, offset)) {
        console.out() << "Error VOL file " << path.string() << " is full\n";
        return fail(console);
    }

    std::vector<std::uint8_t> record = make_record(settings, *vol, kind, options, resource.bytes);
    if (!append_and_close(std::move(file), record)) {
        // No partial record may stay: later records, and readers, expect whole ones.
        std::error_code ignored;
        std::filesystem::resize_file(path, offset, ignored);
        console.out() << "Error writing VOL file " << path.string() << "\n";
        return fail(console);
    }
    return RecordPlace{*vol, static_cast<std::uint32_t>(offset)};
}

}  // namespace agi
