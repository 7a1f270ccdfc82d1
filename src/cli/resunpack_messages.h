#pragma once

#include <string>

#include "unpack/extraction.h"
#include "unpack/game_folder.h"

namespace agi {

// The exact text resunpack prints for a game folder it cannot read, and for an extraction it
// cannot write.
std::string resunpack_message(const GameFolderFailure& failure);
std::string resunpack_message(const ExtractionFailure& failure);

}  // namespace agi
