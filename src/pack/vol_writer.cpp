/*
 * Appends records to the numbered VOL files of a build, collecting them in memory so that many
 * reach the disk in one write. append() opens the file on first use, gives the record its offset
 * and copies its bytes into a buffer shared by all VOL files; write_gathered() later sends each
 * file its share. Each open file carries two counts, the bytes promised and the bytes on disk,
 * which agree again after every write_gathered(). When a record fails, files already written are
 * cut back too, so that they all stop at the same point in gathering order.
 */
#include "pack/vol_writer.h"

#include <system_error>
#include <utility>

#include "format/dir_entry.h"
#include "format/file_names.h"
#include "format/vol_record_header.h"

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

// Returns the open file for `vol`, opening it on the first call. The slot is filled only after
// every step succeeds, so a failed open leaves it empty.
Result<VolWriter::OpenVol*, VolError> VolWriter::open(int vol) {
    std::optional<OpenVol>& slot = vols_[static_cast<std::size_t>(vol)];
    if (!slot) {
        // A folder of that name would keep the file from its place when the build is done.
        std::error_code error;
        // Looks in the final folder, not the one written to. symlink_status does not follow links,
        // so a link to a folder is not counted as a folder here.
        if (std::filesystem::symlink_status(path(vol), error).type() ==
            std::filesystem::file_type::directory) {
            return Failure{VolError::cannot_open};
        }
        Result<File, FileError> file = File::open(written_path(vol), File::Mode::append);
        if (!file) {
            return Failure{VolError::cannot_open};
        }
        // Told before the size is asked, so that the file is known even if that step fails. An
        // empty std::function would throw if called.
        if (made_) {
            made_(vol_file_name(vol, id_));
        }
        Result<std::uint64_t, FileError> size = file->size();
        if (!size) {
            return Failure{VolError::cannot_open};
        }
        // Both counts start at the length found: with 1,000 bytes already there, the first record
        // is placed at offset 1,000.
        slot.emplace(OpenVol{std::move(*file), *size, *size});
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
    // The test is on where the record starts, counting bytes gathered but not yet written. A
    // refusal leaves nothing gathered.
    if (!DirEntry::addressable(vol, offset)) {
        return Failure{VolError::full};
    }
    if (gathered_bytes_.capacity() == 0) {
        // Room for all a write takes, the last record included, so that the area never moves.
        gathered_bytes_.reserve(kWriteAfter + VolRecordHeader::kMaxSize + kMaxResourceLength);
    }
    gathered_.push_back({vol, gathered_bytes_.size(), record.size()});
    gathered_bytes_.insert(gathered_bytes_.end(), record.begin(), record.end());
    open.size += record.size();
    return RecordPlace{vol, static_cast<std::uint32_t>(offset)};
}

// Writes the records gathered for `vol` before record `before`, in one write; should that fail,
// once more one by one, to find the first that fails. Returns that one.
std::optional<std::size_t> VolWriter::write_records(int vol, OpenVol& open, std::size_t before) {
    pieces_.clear();
    // Added up aside and stored only once the whole write succeeds, so that on failure
    // `open.written` still tells where to cut.
    std::uint64_t end = open.written;
    for (std::size_t record = 0; record < before; ++record) {
        const GatheredRecord& gathered = gathered_[record];
        if (gathered.vol == vol) {
            pieces_.emplace_back(gathered_bytes_.data() + gathered.start, gathered.length);
            end += gathered.length;
        }
    }
    if (pieces_.empty()) {
        return std::nullopt;
    }
    if (open.file.write_pieces(pieces_)) {
        open.written = end;
        return std::nullopt;
    }
    // No partial record may stay: later records, and readers, expect whole ones.
    cut_back(vol, open, open.written);
    for (std::size_t record = 0; record < before; ++record) {
        const GatheredRecord& gathered = gathered_[record];
        if (gathered.vol != vol) {
            continue;
        }
        if (!open.file.write_all(std::span<const std::uint8_t>(gathered_bytes_)
                                     .subspan(gathered.start, gathered.length))) {
            cut_back(vol, open, open.written);
            return record;
        }
        // Moves past each whole record, so a later failure cuts off only the record that failed.
        open.written += gathered.length;
    }
    return std::nullopt;  // the one write failed where no record alone did
}

void VolWriter::cut_back(int vol, OpenVol& open, std::uint64_t size) {
    std::error_code ignored;
    std::filesystem::resize_file(written_path(vol), size, ignored);
    open.written = size;
}

std::optional<UnwrittenRecord> VolWriter::write_gathered() {
    std::optional<UnwrittenRecord> unwritten;
    std::array<std::uint64_t, kMaxVolFiles> starts{};
    for (std::size_t index = 0; index < vols_.size(); ++index) {
        if (vols_[index]) {
            starts[index] = vols_[index]->written;
        }
    }
    // Shrinks to the earliest failure so far. Later files are sent only records before it, so
    // another failure there must be earlier still, and the last one noted is the first in
    // gathering order.
    std::size_t before = gathered_.size();
    for (std::size_t index = 0; index < vols_.size(); ++index) {
        std::optional<OpenVol>& open = vols_[index];
        if (!open || open->written == open->size) {
            continue;
        }
        const int vol = static_cast<int>(index);
        if (const std::optional<std::size_t> failed = write_records(vol, *open, before)) {
            unwritten = UnwrittenRecord{*failed, vol};
            before = *failed;
        }
    }
    if (unwritten) {
        // A file written before the failure was found may hold records gathered after it.
        std::array<std::uint64_t, kMaxVolFiles> keep = starts;
        // Say records 0 (100 bytes, VOL 0), 1 (50, VOL 1) and 2 (30, VOL 0) go to empty files. VOL
        // 0 reaches 130, then record 1 fails: only record 0 counts, so VOL 0 is cut back to 100.
        for (std::size_t record = 0; record < before; ++record) {
            const GatheredRecord& gathered = gathered_[record];
            keep[static_cast<std::size_t>(gathered.vol)] += gathered.length;
        }
        for (std::size_t index = 0; index < vols_.size(); ++index) {
            std::optional<OpenVol>& open = vols_[index];
            if (open && open->written > keep[index]) {
                cut_back(static_cast<int>(index), *open, keep[index]);
            }
        }
    }
    // Takes back the offsets promised to records that were given up, so the next append() starts
    // at the real end.
    for (std::optional<OpenVol>& open : vols_) {
        if (open) {
            open->size = open->written;
        }
    }
    gathered_.clear();
    // clear() keeps the capacity, so the reservation in append() is made once and serves later
    // batches.
    gathered_bytes_.clear();
    return unwritten;
}

}  // namespace agi
