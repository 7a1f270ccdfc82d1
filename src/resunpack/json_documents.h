#pragma once

#include <string>
#include <string_view>

#include "resunpack/reported_game.h"
#include "unpack/game_diff.h"
#include "unpack/reader_compatibility.h"

namespace agi {

// The documents of resunpack --json, each one JSON object ending in a line end (docs/json.md
// describes every member). `status` is the exit status the run ends with.

// -t --json: the game, every record, the totals and the readers' verdicts.
std::string check_json(const ReportedGame& game, const ReaderCompatibility& compatibility,
                       int status);

// --diff --json: both games, every resource that differs, the totals.
std::string diff_json(const ReportedGame& first, const ReportedGame& second, const GameDiff& diff,
                      int status);

// A run that could not read a game: the message the run would print, without its line end.
// `command` is "check" or "diff".
std::string error_json(std::string_view command, std::string_view message, int status);

}  // namespace agi
