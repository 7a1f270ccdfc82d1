#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "support/game_bytes.h"
#include "unpack/game_files.h"

namespace agi::test {

// A game held in memory, for the functions that read a game from its bytes (GameFiles) and never
// see a file: four runs of directory entries and the VOL files that exist.
struct InMemoryGame {
    std::array<Bytes, 4> directories;
    std::array<std::optional<Bytes>, kMaxVolFiles> vols;

    GameFiles files() const {
        GameFiles files;
        for (std::size_t i = 0; i < 4; ++i) {
            files.directories.values[i] = directories[i];
        }
        for (std::size_t n = 0; n < kMaxVolFiles; ++n) {
            if (vols[n]) {
                files.vols[n] = std::span<const std::uint8_t>(*vols[n]);
            }
        }
        return files;
    }
};

}  // namespace agi::test
