#include "pack/vol_writer.h"

#include <system_error>
#include <utility>

#include "format/dir_entry.h"
#include "format/file_names.h"

namespace agi {

VolWriter::VolWriter(std::filesystem::path folder, std::string id)
    : folder_(std::move(folder)), id_(std::move(id)) {}

std::filesystem::path VolWriter::path(int vol) const {
    return folder_ / vol_file_name(vol, id_);
}

std::uint64_t VolWriter::size(int vol) const {
    if (const std::optional<OpenVol>& open = vols_[static_cast<std::size_t>(vol)]) {
        return open->size;
    }
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(path(vol), error);
    return error ? 0 : size;
}

Result<VolWriter::OpenVol*, VolError> VolWriter::open(int vol) {
    std::optional<OpenVol>& slot = vols_[static_cast<std::size_t>(vol)];
    if (!slot) {
        Result<File, FileError> file = File::open(path(vol), File::Mode::append);
        if (!file) {
            return Failure{VolError::cannot_open};
        }
        Result<std::uint64_t, FileError> size = file->size();
        if (!size) {
            return Failure{VolError::cannot_open};
        }
        slot.emplace(OpenVol{std::move(*file), *size});
    }
    return &*slot;
}

Result<RecordPlace, VolError> VolWriter::append(int vol, std::span<const std::uint8_t> record) {
    Result<OpenVol*, VolError> opened = open(vol);
    if (!opened) {
        return Failure{opened.error()};
    }
    OpenVol& open = **opened;
    const std::uint64_t offset = open.size;
    if (!DirEntry::addressable(vol, offset)) {
        return Failure{VolError::full};
    }
    if (!open.file.write_all(record)) {
        // No partial record may stay: later records, and readers, expect whole ones.
        std::error_code ignored;
        std::filesystem::resize_file(path(vol), offset, ignored);
        return Failure{VolError::write_failed};
    }
    open.size += record.size();
    return RecordPlace{vol, static_cast<std::uint32_t>(offset)};
}

}  // namespace agi
