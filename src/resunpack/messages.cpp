#include "resunpack/messages.h"

#include <vector>

#include "common/path_text.h"

namespace agi {
namespace {

// "four directory files, KQ4DIR and SQ2DIR".
std::string games_text(const GamesInFolder& games) {
    std::vector<std::string> names;
    if (games.four_files) {
        names.emplace_back("four directory files");
    }
    names.insert(names.end(), games.combined_names.begin(), games.combined_names.end());
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

}  // namespace

std::string resunpack_message(const GameFolderFailure& failure) {
    const std::string path = path_text(failure.path);
    switch (failure.error) {
        case GameFolderError::output_is_game_folder:
            return "Error output path " + path + " is the game folder\n";
        case GameFolderError::not_a_folder:
            return "Error opening game folder " + path + "\n";
        case GameFolderError::no_directory_files:
            return "Error no directory files in game folder " + path + "\n";
        case GameFolderError::more_than_one_game:
            return "Error game folder " + path + " is ambiguous: it holds " +
                   games_text(failure.games) + "\n";
        case GameFolderError::missing_directory_file:
            return "Error opening directory file " + path + "\n";
        case GameFolderError::unreadable_directory_file:
            return "Error reading directory file " + path + "\n";
        case GameFolderError::bad_combined_header:
            return "Error directory file " + path + " has a bad header\n";
        case GameFolderError::unreadable_vol_file:
            return "Error reading VOL file " + path + "\n";
    }
    return "";
}

std::string resunpack_message(const OutputFailure& failure) {
    const std::string path = path_text(failure.path);
    switch (failure.error) {
        case OutputError::cannot_create_folder:
            return "Error creating output folder " + path + "\n";
        case OutputError::stopped:  // the stop signal ends the program, saying nothing
            return "";
        case OutputError::cannot_write_file:
            return "Error writing " + path + "\n";
    }
    return "";
}

std::string picture_warning_message(const std::string& name, const PictureProblem& problem) {
    const std::string offset = std::to_string(problem.offset);
    switch (problem.warning) {
        case PictureWarning::no_end_mark:
            return "Warning " + name + " ends after " + offset +
                   " bytes without its end mark 0xFF: drawn as far as it goes\n";
        case PictureWarning::bad_command:
            return "Warning " + name + " has a byte that is no command at offset " + offset +
                   ": skipped, as the interpreter skips it\n";
    }
    return "";
}

std::string view_warning_message(const std::string& name, const ViewProblem& problem) {
    const std::string offset = std::to_string(problem.offset);
    switch (problem.warning) {
        case ViewWarning::truncated:
            return "Warning " + name + " points past its end (to offset " + offset +
                   "): drawn without what is missing\n";
        case ViewWarning::row_too_long:
            return "Warning " + name + " has a cel row longer than its cel at offset " + offset +
                   ": the cel is cut short there\n";
        case ViewWarning::sheet_too_large:
            return "Warning " + name + " has too many or too large cels for one sheet: not drawn\n";
    }
    return "";
}

}  // namespace agi
