#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/object_file.h"
#include "format/words_tok.h"

namespace agi {

// What differs between two logics, in terms of their source.
struct LogicChange {
    enum class Part {
        code,      // the first source line of the code that differs, in each
        messages,  // the code is the same; these message numbers hold other texts
    };
    Part part = Part::code;
    std::size_t line = 0;    // code: counted from 1, the same in both texts
    std::string first_line;  // code: without its indentation; empty past the end of a text
    std::string second_line;
    // The messages that hold other texts, or that one logic defines and the other does not, in
    // ascending order: never none with `messages`, and with `code` those that changed with it.
    std::vector<std::size_t> messages;
};

// The words and items a game's logics are written with; either may be absent.
struct LogicNames {
    const Vocabulary* vocabulary = nullptr;
    const Inventory* inventory = nullptr;
};

// How two logics that differ in their bytes differ: their code (the first line of the
// decompiled texts that differs, found with words and items written as numbers and shown with
// each game's own) and which messages. Nothing when either logic has no source text: their
// bytes tell the difference.
std::optional<LogicChange> logic_change(std::span<const std::uint8_t> first,
                                        std::span<const std::uint8_t> second,
                                        const LogicNames& first_names,
                                        const LogicNames& second_names);

}  // namespace agi
