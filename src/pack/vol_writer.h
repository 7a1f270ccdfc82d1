#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file.h"
#include "common/result.h"
#include "format/vol_limits.h"

namespace agi {

enum class VolError {
    cannot_open,   // the VOL file cannot be opened for appending
    full,          // no directory entry could point at a record at its end
    write_failed,  // the record did not reach the file whole; it has been cut off again
};

struct RecordPlace {
    int vol = 0;
    std::uint32_t offset = 0;  // of the record's header in its VOL file
};

// Told the name of each file as soon as it is made.
using FileMade = std::function<void(std::string_view name)>;

// A record, among those gathered since the last write, that did not reach its VOL file.
struct UnwrittenRecord {
    std::size_t record = 0;  // 0 for the first gathered
    int vol = 0;
};

// The VOL files of one build. Each is opened once, on its first record, and kept open; from
// then on its size is the build's own count, so no record asks the file system where it goes.
// Records are gathered and written together, in one write for each VOL file: a record's place
// is known when it is gathered, and whether it reached its file once the gathered records are
// written.
class VolWriter {
public:
    // VOL files are named by vol_file_name(n, id) and written in `write_folder`, to be moved to
    // `final_folder` once the build is whole (the same folder when they are written in place).
    // `made` hears of each VOL file when it is opened.
    VolWriter(std::filesystem::path write_folder, std::filesystem::path final_folder,
              std::string id, FileMade made = {});

    // Where VOL file `vol` will be: the name messages give.
    std::filesystem::path path(int vol) const;

    // The size of VOL file `vol` with the records gathered for it: what the build has put in it,
    // or before that what the file system holds (0 when there is no such file).
    std::uint64_t size(int vol) const;

    // Gathers one record for VOL file `vol` (0 to 15) and tells where it will start. A VOL file
    // that cannot be opened, or one so large that no entry could point at the record, fails it
    // at once.
    Result<RecordPlace, VolError> append(int vol, std::span<const std::uint8_t> record);

    // Whether so many bytes are gathered that they should be written: enough for large writes,
    // little memory.
    bool gathered_enough() const { return gathered_bytes_.size() >= kWriteAfter; }

    // Writes the gathered records. Should one not reach its file whole, it and every record
    // gathered after it, in any VOL file, are cut off again, so that each file holds the records
    // gathered before it, whole, and no part of another; the first of them is told. The records
    // cut off are given up: their places go to the records gathered next.
    std::optional<UnwrittenRecord> write_gathered();

private:
    static constexpr std::size_t kWriteAfter = std::size_t{512} << 10;

    struct OpenVol {
        File file;
        std::uint64_t size = 0;     // with the records gathered for it
        std::uint64_t written = 0;  // the size of the file
    };
    struct GatheredRecord {
        int vol = 0;
        std::size_t start = 0;  // in gathered_bytes_
        std::size_t length = 0;
    };

    Result<OpenVol*, VolError> open(int vol);
    std::filesystem::path written_path(int vol) const;
    std::optional<std::size_t> write_records(int vol, OpenVol& open, std::size_t before);
    void cut_back(int vol, OpenVol& open, std::uint64_t size);

    std::filesystem::path write_folder_;
    std::filesystem::path final_folder_;
    std::string id_;
    FileMade made_;
    std::array<std::optional<OpenVol>, kMaxVolFiles> vols_;
    // The records gathered, in the order gathered, for whichever VOL files, one after another.
    std::vector<GatheredRecord> gathered_;
    std::vector<std::uint8_t> gathered_bytes_;
    std::vector<std::span<const std::uint8_t>> pieces_;  // of one write
};

}  // namespace agi
