#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/vol_record_header.h"
#include "support/test_support.h"

namespace agi::test {

// One record as a reader finds it through a directory entry.
struct ReadBackRecord {
    int vol = 0;
    std::uint32_t offset = 0;
    VolRecordHeader header;
    Bytes resource;  // the resource's bytes, decoded when the record is stored compressed
};

// Everything a built folder holds, per kind in kind order and per directory entry.
struct ReadBack {
    // Nothing for an empty entry (FF FF FF) and for one whose record could not be read.
    std::array<std::vector<std::optional<ReadBackRecord>>, 4> entries;
    // One line per directory file or record that could not be read; empty when all was well.
    std::vector<std::string> problems;
};

// Walks the four directory files of `folder` and reads every record they point at in its VOL
// file with headers of `header_version`, through the project's own game reader.
ReadBack read_back(const std::filesystem::path& folder, HeaderVersion header_version);

}  // namespace agi::test
