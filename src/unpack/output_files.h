#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "common/result.h"

namespace agi {

// The files resunpack writes, each whole or not at all: its resource files and directory files,
// and its drawings of them.

enum class OutputError {
    cannot_create_folder,
    cannot_write_file,   // no part of it is left behind
    cannot_remove_file,  // a file an earlier extraction left, which the new one replaces
    stopped,             // the program was asked to stop: the file was not put in place
};

struct OutputFailure {
    OutputError error = OutputError::cannot_write_file;
    std::filesystem::path path;
};

// Whether the program has been asked to stop (by a signal). A file being written when it is
// asked is removed instead of being put in place, and no other file is written.
using StopRequested = bool (*)();

// Makes `folder` and the folders above it when missing, and removes from it the temporary files
// that an earlier run stopped while writing left (see is_leftover_temporary_file).
Result<void, OutputFailure> create_output_folder(const std::filesystem::path& folder);

// Whether a file name is one of write_whole_file's temporary files, "logic.3.resunpack-0":
// a name resunpack writes (a resource file, a directory file, a resource's PNG drawing, a logic's
// source with the words.tok and object beside it, a sound's WAV or MIDI file), then
// ".resunpack-" and the attempt, 0 to 99. Only such files are removed as leftovers.
bool is_leftover_temporary_file(std::string_view name);

// Replaces the file at `path` whole with `bytes`, or leaves it as it was.
Result<void, OutputFailure> write_whole_file(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> bytes,
                                             StopRequested stop_requested = nullptr);

// How a write to a file that has no name until it is whole ended.
enum class UnnamedWrite {
    named,         // the file has its name
    named_beside,  // the name is taken: the file is named beside it, for renaming over it
    not_made,      // no unnamed file here, or it could not be named: nothing is left
    failed,        // not every byte was written: nothing is left
    stopped,       // asked to stop before the file was named: nothing is left
};

// Writes `bytes` to a file that has no name until it is whole (Linux), then gives it `path` when
// that name is free, else a name beside it (into `beside`).
UnnamedWrite write_unnamed(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           StopRequested stop_requested, std::filesystem::path& beside);

// The way of write_whole_file where no file can be made unnamed (Windows, some file systems): a
// new file beside `path` (see is_leftover_temporary_file), written in full, then renamed over
// it. A stop asked for once the bytes are written removes that file again, and `path` stays as
// it was.
Result<void, OutputFailure> write_beside_then_rename(const std::filesystem::path& path,
                                                     std::span<const std::uint8_t> bytes,
                                                     StopRequested stop_requested = nullptr);

// Gives the file named `beside` the name `path`, or removes it.
Result<void, OutputFailure> rename_over(const std::filesystem::path& beside,
                                        const std::filesystem::path& path);

}  // namespace agi
