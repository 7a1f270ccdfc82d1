/*
 * Puts the comparison of two games into words: a line for each difference, a table of totals and a
 * closing verdict. Nothing is compared here; the lines follow what GameDiff already holds, in its
 * order. A changed resource is described by its logic change when it has one, otherwise by lengths
 * and the first differing byte, with a note position added for sounds. Faulty records are worded
 * by the check report's functions, so both reports describe them alike.
 */
#include "resunpack/diff_report.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "common/path_text.h"
#include "format/file_names.h"
#include "resunpack/check_report.h"

namespace agi {
namespace {

// "code, line 12: new.room(2); / new.room(3);", "messages 4, 7", or both: "message 4, and code,
// line 12: ..." (the line last, as it may hold any text).
std::string logic_change_text(const LogicChange& change) {
    std::string text;
    if (!change.messages.empty()) {
        text = change.messages.size() == 1 ? "message " : "messages ";
        for (std::size_t i = 0; i < change.messages.size(); ++i) {
            text += (i > 0 ? ", " : "") + std::to_string(change.messages[i]);
        }
    }
    if (change.part == LogicChange::Part::code) {
        // An empty line stands for the side whose code has ended, so it gets a placeholder and
        // both sides of the " / " show something.
        const auto shown = [](const std::string& line) {
            return line.empty() ? std::string("(end of the code)") : line;
        };
        text += (text.empty() ? "" : ", and ") + std::string("code, line ") +
                std::to_string(change.line) + ": " + shown(change.first_line) + " / " +
                shown(change.second_line);
    }
    return text;
}

// Of a changed sound: where its notes first differ, voices and notes counted from 1.
std::string sound_difference_text(const ResourceDiff& difference) {
    // Other kinds add nothing, which lets changed_text append the result without looking at the
    // kind.
    if (difference.kind != ResourceKind::sound) {
        return "";
    }
    const std::optional<NoteDifference>& notes = difference.first_note_difference;
    // The bytes differ although no note does, and the line says so instead of naming a place.
    if (!notes) {
        return ": the same notes in every voice";
    }
    char seconds[32];
    // A tick is a sixtieth of a second: tick 90 prints as 1.50.
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(notes->tick) / 60.0);
    return ": voice " + std::to_string(notes->voice + 1) + " differs first, at note " +
           std::to_string(notes->note + 1) + " (" + seconds + " s in)";
}

// Only for a resource that is in both games and read cleanly in both, as the part after the logic
// case follows both records and their headers without testing them.
std::string changed_text(const ResourceDiff& difference) {
    if (difference.logic) {
        return "Changed " + resource_file_name(difference.kind, difference.number) + ": " +
               logic_change_text(*difference.logic);
    }
    // Both read cleanly: their headers give the resources' lengths.
    const std::size_t first_length = difference.first->record.header->length;
    const std::size_t second_length = difference.second->record.header->length;
    // Equal lengths are named once, "120 bytes"; different ones both, "120 and 135 bytes", the
    // first game's in front.
    std::string lengths = std::to_string(first_length);
    if (second_length != first_length) {
        lengths += " and " + std::to_string(second_length);
    }
    return "Changed " + resource_file_name(difference.kind, difference.number) + ": " + lengths +
           " bytes, first difference at offset " + std::to_string(difference.first_difference) +
           sound_difference_text(difference);
}

// Called for each game in turn. It stays silent for a game that has no such record or read it
// cleanly, so only the faulty side or sides get a line.
void print_unreadable(std::ostream& out, const ReportedGame& game, const ResourceRead* resource) {
    if (resource == nullptr || !resource->record.fault) {
        return;
    }
    out << "Unreadable " << record_place_text(game.folder, *resource) << ": "
        << record_fault_text(*resource, game.reading.header_version) << "\n";
}

void print_totals_row(std::ostream& out, std::string_view name, const DiffTotals& totals) {
    // The widths match the heading in print_diff_summary: the name's 8, a blank and 7 digits end
    // at column 16, where "Same" ends too. Change both together. The name is printed with its
    // length because a string_view need not end in a zero byte.
    char row[128];
    std::snprintf(row, sizeof row, "%-8.*s %7zu %8zu %10zu %10zu %11zu\n",
                  static_cast<int>(name.size()), name.data(), totals.same, totals.changed,
                  totals.only_in_first, totals.only_in_second, totals.unreadable);
    out << row;
}

std::string resources_text(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " resource" : " resources");
}

// A resource that cannot be read is neither the same nor known to differ.
std::string verdict_text(const DiffTotals& all) {
    // With 2 changed, 1 only in the first game and 1 unreadable, the verdict is "The games differ
    // in 3 resources, and 1 resource cannot be read". The games are called the same only when both
    // counts are zero.
    const std::size_t differing = all.changed + all.only_in_first + all.only_in_second;
    if (all.unreadable == 0) {
        return differing == 0 ? "The games hold the same resources"
                              : "The games differ in " + resources_text(differing);
    }
    const std::string unreadable = resources_text(all.unreadable) + " cannot be read";
    if (differing == 0) {
        return unreadable + ", so the games cannot be told the same";
    }
    return "The games differ in " + resources_text(differing) + ", and " + unreadable;
}

}  // namespace

void print_differences(std::ostream& out, const ReportedGame& first, const ReportedGame& second,
                       const GameDiff& diff) {
    for (const ResourceDiff& difference : diff.differences) {
        const std::string name = resource_file_name(difference.kind, difference.number);
        switch (difference.difference) {
            case ResourceDifference::changed:
                out << changed_text(difference) << "\n";
                break;
            case ResourceDifference::only_in_first:
                out << "Only in " << path_text(first.path) << ": " << name << "\n";
                break;
            case ResourceDifference::only_in_second:
                out << "Only in " << path_text(second.path) << ": " << name << "\n";
                break;
            case ResourceDifference::unreadable:
                // Either game's record may be the faulty one, or both, so both are tried.
                print_unreadable(out, first, difference.first);
                print_unreadable(out, second, difference.second);
                break;
        }
    }
}

void print_diff_summary(std::ostream& out, const GameDiff& diff) {
    out << "\nKind        Same  Changed  Only in 1  Only in 2  Unreadable\n";
    for (ResourceKind kind : kResourceKinds) {
        print_totals_row(out, kind_name(kind), diff.totals[kind]);
    }
    const DiffTotals all = diff.all();
    print_totals_row(out, "total", all);
    out << "\n";
}

std::string diff_verdict(const GameDiff& diff) {
    return verdict_text(diff.all());
}

}  // namespace agi
