/*
 * Turns the events and failures of a build into the exact text to print, and prints nothing
 * itself. StandardConsole asks for headings, entry lines, diagnostics and the failures met during
 * a build; the main program asks for the failure that ended the run or kept it from starting. The
 * failure's error picks the message, and its other fields fill in a path, a second path, a count
 * or another spelling where that message needs them. No state is kept between calls, and every
 * message that is not empty brings its own line end, so callers stream it unchanged.
 */
#include "respack/messages.h"

#include "common/path_text.h"
#include "pack/logic_sources.h"

namespace agi {
namespace {

// " (the folder holds logic.001; respack reads logic.1)", or nothing.
std::string other_spelling_text(const BuildFailure& failure) {
    // Empty when there is no other spelling, so a message can add the result between its path and
    // its line end without a test of its own.
    if (!failure.other_spelling) {
        return "";
    }
    return " (the folder holds " + failure.other_spelling->held + "; respack reads " +
           failure.other_spelling->read + ")";
}

}  // namespace

// The plural is the kind's name with an "s" added, so kind_name has to give the singular.
std::string pass_heading(ResourceKind kind) {
    return "\nProcessing " + std::string(kind_name(kind)) + "s\n\n";
}

std::string entry_line(ResourceKind kind, std::size_t number) {
    return std::string(kind_name(kind)) + "." + std::to_string(number) + "\n";
}

// Whoever makes a failure must fill the fields its case reads: count for no_resource_found and
// logic_sources_failed, second_path for the messages that name two places. The switch has no
// default, so a compiler that warns of unhandled enumerators points here when BuildError gains
// one.
std::string respack_message(const BuildFailure& failure) {
    const std::string path = path_text(failure.path);
    switch (failure.error) {
        case BuildError::output_is_dir_path:
            return "Error output path " + path + " is the dir path\n";
        case BuildError::output_is_staging_folder:
            return "Error output path " + path + " is a build folder of respack\n";
        case BuildError::output_missing:
            return "Error output path " + path + " does not exist\n";
        case BuildError::output_not_a_folder:
            return "Error output path " + path + " is not a folder\n";
        case BuildError::resource_path_missing:
            return "Error resource path " + path + " does not exist\n";
        case BuildError::resource_path_not_a_folder:
            return "Error resource path " + path + " is not a folder\n";
        case BuildError::no_resource_found:
            // The parentheses keep the path and the line end outside the choice. Without them they
            // would belong to the second branch alone, and a count of 1 would print a sentence
            // that breaks off after "is not in ".
            return (failure.count == 1
                        ? "Error the resource that the directory files use is not in "
                        : "Error none of the " + std::to_string(failure.count) +
                              " resources that the directory files use is in ") +
                   path + other_spelling_text(failure) + "\n";
        case BuildError::output_in_use:
            return "Error output path " + path + " is in use by another respack run\n";
        case BuildError::lock_name_taken:
            return "Error lock file " + path + " is not a regular file\n";
        case BuildError::lock_unusable:
            return "Error lock file " + path + " cannot be opened or locked\n";
        case BuildError::staging_unmakeable:
            return "Error creating build folder " + path + "\n";
        case BuildError::staging_name_taken:
            return "Error build folder " + path + " is not one that respack left\n";
        // Neither gets a text here: the main program ends a stopped run by its signal, and reports
        // lost messages on standard error, as standard output has failed.
        case BuildError::stopped:
        case BuildError::messages_lost:
            return "";
        case BuildError::staged_file_replaced:
            return "Error new build file " + path + " was replaced during the run\n";
        case BuildError::earlier_build_not_restored:
            return "Error putting back the earlier build: what is not back is in " + path + "\n";
        case BuildError::new_file_not_placed:
            return "Error moving the new build to " + path + "\n";
        case BuildError::staging_not_removed:
            return "Error removing build folder " + path + "\n";
        case BuildError::earlier_result_not_removed:
            return "Error removing " + path + " of an earlier build\n";
        case BuildError::directory_unopenable:
            return "Error opening directory file " + path + "\n";
        case BuildError::new_directory_unopenable:
            return "Error opening new directory file " + path + "\n";
        case BuildError::new_directory_write_failed:
            return "Error writing new directory file " + path + "\n";
        // The limit is written into the text here and in resource_too_large, not taken from the
        // failure, so both must change along with it.
        case BuildError::new_directory_too_large:
            return "Error new directory file " + path + " is larger than 65535 bytes\n";
        case BuildError::options_unreadable:
            return "Error reading options file " + path + ": the resource is stored as it is\n";
        case BuildError::resource_unreadable:
            return "Error opening resource file " + path + other_spelling_text(failure) + "\n";
        case BuildError::resource_too_large:
            return "Error resource file " + path + " is larger than 65535 bytes\n";
        case BuildError::no_vol_left:
            return "Error no VOL file left for " + path + "\n";
        case BuildError::vol_unopenable:
            return "Error opening VOL file " + path + "\n";
        case BuildError::vol_full:
            return "Error VOL file " + path + " is full\n";
        case BuildError::vol_write_failed:
            return "Error writing VOL file " + path + "\n";
        case BuildError::logic_source_beside_resource:
            return "Error both " + path_text(failure.second_path) + " and " + path + ": keep one\n";
        case BuildError::logic_source_unreadable:
            return "Error opening logic source " + path + "\n";
        case BuildError::logic_sources_failed:
            // At the limit the count tells where compiling stopped, not how many errors the
            // sources hold. A count that just reaches the limit is worded this way too.
            if (failure.count >= kMaxLogicSourceErrors) {
                return "Error compiling the logic sources: stopped after " +
                       std::to_string(failure.count) + " errors\n";
            }
            return "Error compiling the logic sources: " + std::to_string(failure.count) +
                   (failure.count == 1 ? " error\n" : " errors\n");
        case BuildError::words_tok_missing:
            return "Error no words.tok in " + path + " or " + path_text(failure.second_path) + "\n";
        case BuildError::words_tok_unreadable:
            return "Error reading words.tok file " + path + "\n";
        case BuildError::words_tok_malformed:
            return "Error " + path + " is not a words.tok file\n";
        case BuildError::object_missing:
            return "Error no object file in " + path + " or " + path_text(failure.second_path) +
                   "\n";
        case BuildError::object_unreadable:
            return "Error reading object file " + path + "\n";
        case BuildError::object_malformed:
            return "Error " + path + " is not an object file\n";
    }
    // Reached only by a value that no case names; without this line such a value would run off the
    // end of the function, which is undefined behaviour.
    return "";
}

std::string diagnostic_line(const Diagnostic& diagnostic) {
    return diagnostic.line() + "\n";
}

}  // namespace agi
