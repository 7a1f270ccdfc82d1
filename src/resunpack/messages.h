#pragma once

#include <string>

#include "render/picture_drawing.h"
#include "render/view_sheet.h"
#include "resunpack/sounds.h"
#include "sound/sound_resource.h"
#include "unpack/extraction.h"
#include "unpack/game_folder.h"
#include "unpack/output_files.h"

namespace agi {

// The exact text resunpack prints for a game folder it cannot read, and for an extraction it
// cannot write.
std::string resunpack_message(const GameFolderFailure& failure);
std::string resunpack_message(const OutputFailure& failure);

// The warning line of a picture or view (`name`, such as "picture.3") that draws with a fault.
std::string picture_warning_message(const std::string& name, const PictureProblem& problem);
std::string view_warning_message(const std::string& name, const ViewProblem& problem);

// The warning of a logic that an extraction with sources writes as its bytes, and why.
std::string kept_logic_warning(const KeptLogic& kept);
// The warning of a logic.N.txt left beside the logic.N an extraction wrote into `folder`.
std::string source_beside_warning(const std::filesystem::path& folder, int number);

// Why an extraction with sources writes them without the game's words.tok or OBJECT file.
enum class WordFileTrouble {
    missing,          // the game folder has none
    unreadable,       // it cannot be read: it is not copied either
    not_such_a_file,  // it does not read as one: it is copied all the same
};
// The warning of the game's words.tok (`vocabulary`) or OBJECT file: `path` is the game folder
// when it is missing, else the file.
std::string word_file_warning(WordFileTrouble trouble, const std::filesystem::path& path,
                              bool vocabulary);
// The warning line of a sound (`name`, such as "sound.3") that reads with a fault, as it is
// written in `output`; and of one cut at the longest a sound plays.
std::string sound_warning_message(const std::string& name, const SoundProblem& problem,
                                  SoundOutput output);
std::string sound_cut_message(const std::string& name);

}  // namespace agi
