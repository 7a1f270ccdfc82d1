#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/resource_kind.h"

namespace agi {

// Every name a game's files have, and every rule that tells such a name from another. Names
// are compared ignoring ASCII case, as the interpreter's file systems do.

// "logic.12": the single file of one resource.
std::string resource_file_name(ResourceKind kind, int number);

// A resource file name with its number spelled in any way: "logic.12", "LOGIC.012", "Logic.0012".
struct SpelledResourceName {
    ResourceKind kind;
    int number;
};

// The kind and number a name stands for: a kind's name in any case, ".", and decimal digits,
// leading zeros allowed, of a number below a million. Nothing for any other name
// ("logic.12.options", "logic.", "logic.1a", "logic.-1").
std::optional<SpelledResourceName> spelled_resource_name(std::string_view name);

// "logic.12.options": the options file beside a resource file.
std::string options_file_name(std::string_view resource_file);

// "logDir", "picDir", "viewDir", "sndDir": the directory files of a game without a combined
// directory.
std::string_view directory_file_name(ResourceKind kind);

// One of the four directory file names, in any case.
bool is_directory_file_name(std::string_view name);

// What comes before the number of every VOL file of a game: "vol." beside four directory
// files, "KQ4VOL." beside the combined directory of the game with the ID "KQ4".
std::string vol_file_prefix(std::string_view id = {});

// VOL file `number` of a game: "vol.3" beside four directory files, "KQ4VOL.3" beside the
// combined directory of the game with the ID "KQ4".
std::string vol_file_name(int number, std::string_view id = {});

// A VOL file name of the game with that ID (none: four directory files), in any case: the
// prefix and a number in decimal digits. "vol.3" and "VOL.12" are; "vol.", "vol.3.bak",
// "vol.txt" are not.
bool is_vol_file_name(std::string_view name, std::string_view id = {});

// "KQ4DIR": the combined directory of the game with the ID "KQ4".
std::string combined_directory_name(std::string_view id);

// The ID in the name of a combined directory: "KQ4" of "KQ4DIR" or "kq4dir". Nothing for a
// name that does not end in "DIR", in any case, or that has nothing before it.
std::optional<std::string_view> combined_directory_id(std::string_view name);

// A name a build of either layout writes, for any game ID of 1 to 5 ASCII letters or digits, in
// any case: vol.N, the four directory files, <ID>DIR and <ID>VOL.N. Nothing else a folder may
// hold ("vol.9.bak", "vol.txt", "notes.txt") is one.
bool is_build_file_name(std::string_view name);

enum class GameIdProblem {
    not_letters_or_digits,   // empty, longer than 5, or another character
    names_a_directory_file,  // LOG gives LOGDIR, which readers take for logDir
};

// Why a combined layout cannot be written with this game ID, or nothing when it can: 1 to 5
// ASCII letters or digits, in any case, that do not make <ID>DIR one of the four directory
// file names.
std::optional<GameIdProblem> game_id_problem(std::string_view id);

// The hidden folder inside the output folder where a build is written before it replaces the
// earlier one. It is no name a game has.
inline constexpr std::string_view kStagingFolderName = ".respack-build";

// The folder inside the staging folder where the files of the earlier build wait, under their
// own names, while the new build takes their place.
inline constexpr std::string_view kEarlierFilesFolderName = "earlier";

}  // namespace agi
