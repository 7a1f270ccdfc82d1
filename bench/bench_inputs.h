#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace agi::bench {

using Bytes = std::vector<std::uint8_t>;

struct Resource {
    std::string name;  // game/kind.number
    std::string kind;  // logic, picture, view or sound
    Bytes bytes;
};

// The folder of real games, or nothing when it is absent.
std::optional<std::filesystem::path> games_dir();

// Every file of every game's res folder, in name order; none when the games are absent.
std::vector<Resource> real_resources();

// Bytes that do not compress: the encoder's worst case.
Bytes random_bytes(std::size_t size);

}  // namespace agi::bench
