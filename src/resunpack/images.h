#pragma once

#include <filesystem>
#include <ostream>

#include "common/result.h"
#include "render/picture_drawing.h"
#include "unpack/game_files.h"
#include "unpack/game_reader.h"
#include "unpack/output_files.h"

namespace agi {

struct ImagesWritten {
    std::size_t pictures = 0;
    std::size_t views = 0;
};

// Draws every picture and view of the game's `files` that the reading read cleanly, each decoded
// again in turn (the reading need hold no bytes), and writes picture.N.png,
// picture.N.priority.png and view.N.png into `folder` (created when missing), each file replaced
// whole. A drawing that finds its resource damaged says so on `warnings` and is written as far
// as it draws; a view too large for a sheet is left out. A stop leaves every file whole or as it
// was.
Result<ImagesWritten, OutputFailure> write_images(const GameFiles& files,
                                                  const GameReading& reading, PictureRules rules,
                                                  const std::filesystem::path& folder,
                                                  std::ostream& warnings,
                                                  StopRequested stop_requested = nullptr);

}  // namespace agi
