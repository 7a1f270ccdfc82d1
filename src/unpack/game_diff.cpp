/*
 * Merges the resource lists of two games and sorts each resource into same, changed, unreadable or
 * present in one game only. diff_games pairs entries by kind and number and hands each pair to
 * compare, which fetches the bytes and works out the details of a change. What differs goes
 * through add, which keeps the list and the totals in step, while equal pairs are only counted.
 * The pairing relies on both readings being in kind order, then by number.
 */
#include "unpack/game_diff.h"

#include <algorithm>
#include <span>
#include <tuple>
#include <utility>

#include "unpack/resource_bytes.h"

namespace agi {
namespace {

bool comes_before(const ResourceRead& a, const ResourceRead& b) {
    return std::tuple(a.kind, a.number) < std::tuple(b.kind, b.number);
}

// Stops at the shorter length, so neither span is read past its end: for 5 and 3 bytes that agree
// in the first 3, the result is 3.
std::size_t first_difference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const std::size_t common = std::min(a.size(), b.size());
    const auto differ =
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin());
    return static_cast<std::size_t>(differ.first - a.begin());
}

void add(GameDiff& diff, ResourceDiff&& difference) {
    DiffTotals& totals = diff.totals[difference.kind];
    switch (difference.difference) {
        case ResourceDifference::changed:
            ++totals.changed;
            break;
        case ResourceDifference::only_in_first:
            ++totals.only_in_first;
            break;
        case ResourceDifference::only_in_second:
            ++totals.only_in_second;
            break;
        case ResourceDifference::unreadable:
            ++totals.unreadable;
            break;
    }
    diff.differences.push_back(std::move(difference));
}

// Both games have a used entry for the resource.
void compare(GameDiff& diff, const ResourceRead& first, const ResourceRead& second,
             ResourceBytes& first_bytes, ResourceBytes& second_bytes, const LogicNames& first_names,
             const LogicNames& second_names) {
    ResourceDiff difference{first.kind,   first.number, ResourceDifference::changed,
                            &first,       &second,      0,
                            std::nullopt, std::nullopt};
    // Checked before any bytes are fetched, since a faulty record has none to compare; one fault
    // on either side is enough.
    if (first.record.fault || second.record.fault) {
        difference.difference = ResourceDifference::unreadable;
        add(diff, std::move(difference));
        return;
    }
    // The reader gives every logic its message text encrypted, as a resource file holds it,
    // however its record stored it: equal bytes are equal plain text.
    const std::span<const std::uint8_t> a = first_bytes.of(first);
    const std::span<const std::uint8_t> b = second_bytes.of(second);
    // Lengths count too: a resource that is merely the start of the other is changed, not the
    // same.
    if (std::equal(a.begin(), a.end(), b.begin(), b.end())) {
        ++diff.totals[first.kind].same;
        return;
    }
    difference.first_difference = first_difference(a, b);
    if (first.kind == ResourceKind::logic) {
        difference.logic = logic_change(a, b, first_names, second_names);
    }
    if (first.kind == ResourceKind::sound) {
        difference.first_note_difference = first_note_difference(read_sound(a), read_sound(b));
    }
    add(diff, std::move(difference));
}

}  // namespace

DiffTotals GameDiff::all() const {
    DiffTotals sum;
    for (const DiffTotals& kind : totals) {
        sum.same += kind.same;
        sum.changed += kind.changed;
        sum.only_in_first += kind.only_in_first;
        sum.only_in_second += kind.only_in_second;
        sum.unreadable += kind.unreadable;
    }
    return sum;
}

GameDiff diff_games(ComparedGame first_game, ComparedGame second_game) {
    const GameReading& first = first_game.reading;
    const GameReading& second = second_game.reading;
    ResourceBytes first_bytes(first_game.files, first);
    ResourceBytes second_bytes(second_game.files, second);
    GameDiff diff;
    auto a = first.resources.begin();
    auto b = second.resources.begin();
    while (a != first.resources.end() || b != second.resources.end()) {
        // An end test guards each dereference, as either list may run out first. With logics 1 and
        // 3 against 1 and 2, the pair 1 is compared, 2 is only in the second, then 3 is only in
        // the first.
        if (b == second.resources.end() || (a != first.resources.end() && comes_before(*a, *b))) {
            add(diff,
                {a->kind, a->number, ResourceDifference::only_in_first, &*a, nullptr, 0, {}, {}});
            ++a;
        } else if (a == first.resources.end() || comes_before(*b, *a)) {
            add(diff,
                {b->kind, b->number, ResourceDifference::only_in_second, nullptr, &*b, 0, {}, {}});
            ++b;
        } else {
            // Neither entry comes before the other, so kind and number are equal, and both sides
            // advance together.
            compare(diff, *a, *b, first_bytes, second_bytes, first_game.names, second_game.names);
            ++a;
            ++b;
        }
    }
    return diff;
}

}  // namespace agi
