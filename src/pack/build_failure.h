#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace agi {

enum class BuildError {
    // Refused before anything is touched: a build there would replace the game's own files.
    output_is_dir_path,
    output_missing,              // the output folder (a build never creates it)
    output_not_a_folder,         // ditto
    resource_path_missing,       // the resource folder
    resource_path_not_a_folder,  // ditto
    no_resource_found,           // the resource folder holds none of the resources used
    output_is_staging_folder,    // a build would write into another run's staging folder
    output_in_use,               // another run holds the output folder's lock
    lock_name_taken,             // a folder or a link holds the lock file's name
    lock_unusable,               // the lock file cannot be opened at all, or not locked
    earlier_result_not_removed,  // a file of an earlier build in the output folder
    staging_unmakeable,          // the folder the build is written into first
    staging_name_taken,          // by something no stopped run left: a user's folder, a file
    // End the build; the earlier build stays.
    stopped,                     // a signal asked the run to stop
    messages_lost,               // what the build printed did not reach the user
    directory_unopenable,        // a directory file in the dir folder
    new_directory_unopenable,    // a directory file in the output folder
    new_directory_write_failed,  // ditto
    new_directory_too_large,     // a combined directory past the reach of its 16-bit offsets
    // Putting the new build in place of the earlier one.
    // The earlier build is put back.
    staged_file_replaced,  // a staged file is not the one the build wrote
    new_file_not_placed,   // a file of the new build could not take its name
    // Once the new build is in place.
    staging_not_removed,  // the staging folder, emptied
    // The system refused to undo a step of a failed commit: the folder of earlier files keeps
    // what is not back.
    earlier_build_not_restored,
    // The resource is stored as it is; the build goes on.
    options_unreadable,  // its options file is there but cannot be read
    // Leave one entry empty; the build goes on.
    resource_unreadable,
    resource_too_large,  // over 65,535 bytes: it does not fit a record
    no_vol_left,         // one-big-VOL mode has filled the last VOL file an entry can name
    vol_unopenable,
    vol_full,  // no directory entry could point at a record there
    vol_write_failed,
    // Logic sources, compiled before anything is written; any error ends the build.
    logic_source_beside_resource,  // logic.N.txt (path) and logic.N (second_path) both
    logic_source_unreadable,
    logic_sources_failed,  // `count` errors in all
    // Told when a source needs the file to look up a word or an item name.
    words_tok_missing,  // in the resource folder (path) and the dir folder (second_path)
    words_tok_unreadable,
    words_tok_malformed,
    object_missing,  // ditto
    object_unreadable,
    object_malformed,
};

// A name the resource folder holds for a resource it lacks, the number spelled otherwise.
struct OtherSpelling {
    std::string held;  // "logic.001"
    std::string read;  // "logic.1", the name the build reads
};

// What failed, and the file it is about.
struct BuildFailure {
    BuildError error = BuildError::resource_unreadable;
    std::filesystem::path path;
    std::size_t count = 0;  // no_resource_found: how many resources the directories use
    // resource_unreadable of a file that is not there, no_resource_found: what may have been
    // meant instead.
    std::optional<OtherSpelling> other_spelling = std::nullopt;
    std::filesystem::path second_path = {};  // the other file or folder a message names
};

}  // namespace agi
