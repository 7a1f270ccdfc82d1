#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace agi {

// A game's inventory items, from its OBJECT file: item n is entry n (item 0 is by custom named
// "?", and so are unused items).
struct Inventory {
    struct Item {
        std::string name;
        std::uint8_t room = 0;  // where it starts: 0 nowhere, 255 carried by the player
    };

    std::vector<Item> items;
    std::uint8_t max_animated_objects = 0;

    // The lowest number of an item of this name, compared ignoring ASCII case.
    std::optional<std::size_t> number_of(std::string_view name) const;
    // Whether no other item has this item's name, compared ignoring ASCII case.
    bool name_is_unique(std::size_t number) const;
};

enum class ObjectFileError {
    too_short,       // shorter than the 3 bytes before the item table
    table_past_end,  // the item table runs past the end of the file
    name_past_end,   // an item's name starts past the end, or has no 0 byte before it
};

// The file is read plain or, when the offset of its first name lies past its end, as a whole
// XOR-encrypted with the key of logic messages (restarting at byte 0 of the file). Layout:
// the size T of the item table (16 bits, little-endian), the most animated objects, then T/3
// entries of a name offset (16 bits, from byte 3) and a starting room; the names end in 0.
Result<Inventory, ObjectFileError> read_object_file(std::span<const std::uint8_t> file);

}  // namespace agi
