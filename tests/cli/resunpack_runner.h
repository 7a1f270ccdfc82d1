/*
 * Supplies what the resunpack tests share: the program's path, the fixed texts it prints, and
 * helpers that reduce its output or a folder to the part a test compares. Tests join the texts
 * into whole expected outputs, such as banner, reason and usage, so a change in the program's
 * wording or spacing has to be made here too.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace agi::test {

inline const std::filesystem::path kResunpack = RESUNPACK_BIN;

inline const std::string kUnpackBanner = "\nAGI resunpack\nVersion 1.2\n\n";
inline const std::string kUnpackUsage =
    "Usage   : resunpack [options] game-path output-path\n"
    "          resunpack -t [options] game-path\n"
    "Options : -v2   Read version 2 resource headers\n"
    "          -v3   Read version 3 resource headers\n"
    "          -t    Check every resource, write nothing\n";

inline const std::string kTableHeading =
    "\nKind     Entries   Used     Bytes    Stored   Ratio Faults\n";

// What -t says of a game that every interpreter reads.
inline const std::string kAllReadersReadIt =
    "Readers:\n"
    "Original interpreter, ScummVM up to 2.7, NAGI: reads it\n"
    "ScummVM 2.8.1 and later: reads it\n\n";

// The lines of a program's output that begin with `prefix`.
inline std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A last line without a newline still counts; start then passes the end of the text
            // and the loop stops.
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// The files of a folder, by name, without those of `except`.
inline std::map<std::string, Bytes> files_except(const std::filesystem::path& folder,
                                                 const std::vector<std::string>& except) {
    std::map<std::string, Bytes> files = snapshot_folder(folder);
    for (const std::string& name : except) {
        // Erasing a name the folder does not hold does nothing.
        files.erase(name);
    }
    return files;
}

}  // namespace agi::test
