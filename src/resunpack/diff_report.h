#pragma once

#include <ostream>
#include <string>

#include "resunpack/reported_game.h"
#include "unpack/game_diff.h"

namespace agi {

// One line per resource that differs: "Changed logic.3: ...", "Only in game: picture.5", or
// for each game whose record is faulty "Unreadable logic.3 at offset 10 of game/vol.0: ...".
void print_differences(std::ostream& out, const ReportedGame& first, const ReportedGame& second,
                       const GameDiff& diff);

// Per kind and in total: resources that are the same, changed, only in the first or the second
// game, and unreadable in either; then a blank line.
void print_diff_summary(std::ostream& out, const GameDiff& diff);

// "The games hold the same resources", or how many differ and cannot be read.
std::string diff_verdict(const GameDiff& diff);

}  // namespace agi
