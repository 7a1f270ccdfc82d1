#include "pack/vol_writer.h"

#include <system_error>
#include <utility>

#include "format/dir_entry.h"
#include "format/file_names.h"

namespace agi {

VolWriter::VolWriter(std::filesystem::path write_folder, std::filesystem::path final_folder,
                     std::string id, FileMade made)
    : write_folder_(std::move(write_folder)),
      final_folder_(std::move(final_folder)),
      id_(std::move(id)),
      made_(std::move(made)) {}

std::filesystem::path VolWriter::path(int vol) const {
    return final_folder_ / vol_file_name(vol, id_);
}

std::filesystem::path VolWriter::written_path(int vol) const {
    return write_folder_ / vol_file_name(vol, id_);
}

std::uint64_t VolWriter::size(int vol) const {
    if (const std::optional<OpenVol>& open = vols_[static_cast<std::size_t>(vol)]) {
        return open->size;
    }
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(written_path(vol), error);
    return error ? 0 : size;
}

Result<VolWriter::OpenVol*, VolError> VolWriter::open(int vol) {
    std::optional<OpenVol>& slot = vols_[static_cast<std::size_t>(vol)];
    if (!slot) {
        // A folder of that name would keep the file from its place when the build is done.
        std::error_code error;
        if (std::filesystem::symlink_status(path(vol), error).type() ==
            std::filesystem::file_type::directory) {
            return Failure{VolError::cannot_open};
        }
        Result<File, FileError> file = File::open(written_path(vol), File::Mode::append);
        if (!file) {
            return Failure{VolError::cannot_open};
        }
        if (made_) {
            made_(vol_file_name(vol, id_));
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
        std::filesystem::resize_file(written_path(vol), offset, ignored);
        return Failure{VolError::write_failed};
    }
    open.size += record.size();
    return RecordPlace{vol, static_cast<std::uint32_t>(offset)};
}

}  // namespace agi
