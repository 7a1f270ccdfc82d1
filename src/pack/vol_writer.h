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

// The VOL files of one build. Each is opened once, on its first record, and kept open; from
// then on its size is the build's own count, so no record asks the file system where it goes.
class VolWriter {
public:
    // VOL files are named by vol_file_name(n, id) and written in `write_folder`, to be moved to
    // `final_folder` once the build is whole (the same folder when they are written in place).
    // `made` hears of each VOL file when it is opened.
    VolWriter(std::filesystem::path write_folder, std::filesystem::path final_folder,
              std::string id, FileMade made = {});

    // Where VOL file `vol` will be: the name messages give.
    std::filesystem::path path(int vol) const;

    // The size of VOL file `vol`: what the build has written to it, or before that what the
    // file system holds (0 when there is no such file).
    std::uint64_t size(int vol) const;

    // Appends one record to VOL file `vol` (0 to 15) and tells where it starts.
    Result<RecordPlace, VolError> append(int vol, std::span<const std::uint8_t> record);

private:
    struct OpenVol {
        File file;
        std::uint64_t size = 0;
    };

    Result<OpenVol*, VolError> open(int vol);
    std::filesystem::path written_path(int vol) const;

    std::filesystem::path write_folder_;
    std::filesystem::path final_folder_;
    std::string id_;
    FileMade made_;
    std::array<std::optional<OpenVol>, kMaxVolFiles> vols_;
};

}  // namespace agi
