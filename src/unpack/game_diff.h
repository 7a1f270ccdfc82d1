#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "common/resource_kind.h"
#include "sound/sound_comparison.h"
#include "unpack/game_files.h"
#include "unpack/game_reader.h"
#include "unpack/logic_diff.h"

namespace agi {

enum class ResourceDifference {
    changed,         // both read cleanly, to other bytes
    only_in_first,   // the second game has no used entry for it
    only_in_second,  // the first game has no used entry for it
    unreadable,      // its record is faulty in either game, so nothing can be said
};

// A resource that is not the same in both games. The pointers are into the two readings that
// were compared, which must outlive this; one of them is null when it is only in one game.
struct ResourceDiff {
    ResourceKind kind = ResourceKind::logic;
    int number = 0;
    ResourceDifference difference = ResourceDifference::changed;
    const ResourceRead* first = nullptr;
    const ResourceRead* second = nullptr;
    // changed: the first byte that differs, or the shorter length when one is the start of the
    // other.
    std::size_t first_difference = 0;
    // changed, of a logic that both games hold as source text: what differs in its source.
    std::optional<LogicChange> logic;
    // A changed sound: where its notes first differ, or nothing when they are all the same.
    std::optional<NoteDifference> first_note_difference;
};

struct DiffTotals {
    std::size_t same = 0;
    std::size_t changed = 0;
    std::size_t only_in_first = 0;
    std::size_t only_in_second = 0;
    std::size_t unreadable = 0;

    std::size_t differing() const { return changed + only_in_first + only_in_second + unreadable; }
};

struct GameDiff {
    std::vector<ResourceDiff> differences;  // in kind order, then by number
    PerKind<DiffTotals> totals;

    DiffTotals all() const;
    bool same() const { return all().differing() == 0; }
};

// One game of a comparison: its files, and their reading, which need hold no resource's bytes.
struct ComparedGame {
    const GameFiles& files;
    const GameReading& reading;
    LogicNames names = {};  // the words and items its logics are written with
};

// Compares two games resource by resource, by the bytes of the resource files their records read
// back to: where and how a record is stored (VOL file, offset, layout, header version,
// compression) does not count, and a logic's message text is compared as the same text whether
// its record held it encrypted or plain. Empty entries and the length of a directory do not count
// either: only resources do. The resources are decoded again one pair at a time (ResourceBytes),
// so that a comparison holds no more than the largest record of each game. A logic that differs
// is told in terms of its source where both have one (logic_change).
GameDiff diff_games(ComparedGame first, ComparedGame second);

}  // namespace agi
