/*
 * Builds the JSON documents for a check, a comparison and an error, and returns each as text. All
 * three open the same way through begin_document and end with the status before the outer object
 * is closed. The check and the comparison share the helpers that write a game and a record, so
 * these look the same in both. The writer is fed strictly in sequence, a key and then its value,
 * so each helper that writes a value relies on its caller having written the key or opened an
 * array. Several keys hold null where there is nothing to tell.
 */
#include "resunpack/json_documents.h"

#include <sstream>

#include "cli/json_writer.h"
#include "common/path_text.h"
#include "common/version.h"
#include "format/file_names.h"
#include "resunpack/check_report.h"

namespace agi {
namespace {

// These names go into the document as "version_decision", so changing one changes the output for
// whoever matches on it. The switch has no default; the empty text after it is reached only by a
// value outside the listed ones.
std::string_view decision_name(VersionDecision decision) {
    switch (decision) {
        case VersionDecision::switch_given:
            return "switch";
        case VersionDecision::layout:
            return "layout";
        case VersionDecision::walk:
            return "walk";
        case VersionDecision::records:
            return "records";
        case VersionDecision::unclear:
            return "unclear";
    }
    return "";
}

// The fixed code that stands beside the readable fault text, so that a program need not take the
// sentence apart.
std::string_view fault_name(RecordFault fault) {
    switch (fault) {
        case RecordFault::no_vol_file:
            return "no_vol_file";
        case RecordFault::offset_past_end:
            return "offset_past_end";
        case RecordFault::bad_signature:
            return "bad_signature";
        case RecordFault::vol_mismatch:
            return "vol_mismatch";
        case RecordFault::record_past_end:
            return "record_past_end";
        case RecordFault::overlaps_next:
            return "overlaps_next";
        case RecordFault::lzw_broken:
            return "lzw_broken";
        case RecordFault::lzw_length:
            return "lzw_length";
        case RecordFault::lzw_too_long:
            return "lzw_too_long";
        case RecordFault::picture_length:
            return "picture_length";
        case RecordFault::picture_stored:
            return "picture_stored";
        case RecordFault::version_unclear:
            return "version_unclear";
    }
    return "";
}

// "reads_it" must stay spelled this way, although the enumerator is read_it: write_reader compares
// the name with that text to fill its boolean.
std::string_view combined_layout_readers_name(ReaderCompatibility::CombinedLayoutReaders verdict) {
    using Verdict = ReaderCompatibility::CombinedLayoutReaders;
    switch (verdict) {
        case Verdict::read_it:
            return "reads_it";
        case Verdict::four_files_with_version_3:
            return "four_files_with_version_3";
        case Verdict::combined_with_version_2:
            return "combined_with_version_2";
    }
    return "";
}

// Shares the "reads_it" spelling with the other family of readers, for the same comparison in
// write_reader.
std::string_view scummvm_281_name(ReaderCompatibility::Scummvm281 verdict) {
    using Verdict = ReaderCompatibility::Scummvm281;
    switch (verdict) {
        case Verdict::reads_it:
            return "reads_it";
        case Verdict::version_3_seen_as_2:
            return "version_3_seen_as_2";
        case Verdict::version_2_seen_as_3:
            return "version_2_seen_as_3";
        case Verdict::combined_with_version_2:
            return "combined_with_version_2";
    }
    return "";
}

// The same words are the keys of the totals in write_diff_totals; keep the two in step.
std::string_view difference_name(ResourceDifference difference) {
    switch (difference) {
        case ResourceDifference::changed:
            return "changed";
        case ResourceDifference::only_in_first:
            return "only_in_first";
        case ResourceDifference::only_in_second:
            return "only_in_second";
        case ResourceDifference::unreadable:
            return "unreadable";
    }
    return "";
}

// The packed picture is tested first, because its stored length can differ from its length too and
// it would then pass for LZW. For the rest the lengths decide: 500 stored as 500 is "plain", 500
// stored as 320 is "lzw".
std::string_view stored_form(const VolRecordHeader& header) {
    if (header.packed_picture) {
        return "packed_picture";
    }
    return header.stored_length == header.length ? "plain" : "lzw";
}

// Leaves the outer object open for the caller to add its own keys; the caller has to close it.
void begin_document(JsonWriter& json, std::string_view command) {
    json.begin_object();
    json.key("program").string("resunpack");
    json.key("version").string(kProgramVersion);
    json.key("command").string(command);
}

void write_game(JsonWriter& json, const ReportedGame& game) {
    const GameFolder& folder = game.folder;
    const GameReading& reading = game.reading;
    // The text report's line is caught in a string stream, so the document and the report word the
    // game alike.
    std::ostringstream line;
    print_game_line(line, game.path, folder, reading);
    std::string line_text = line.str();
    // The line ends with a newline for the console, which does not belong in a JSON value. The
    // test for empty comes first because back() needs at least one character.
    if (!line_text.empty() && line_text.back() == '\n') {
        line_text.pop_back();
    }

    json.begin_object();
    json.key("folder").string(path_text(game.path));
    json.key("line").string(line_text);
    const bool combined = folder.layout.layout == DirectoryLayout::combined;
    json.key("layout").string(combined ? "combined" : "four_files");
    // Written for both layouts, as null when there are four directory files.
    json.key("combined_id");
    if (combined) {
        json.string(folder.layout.id);
    } else {
        json.null();
    }
    json.key("directory_files").begin_array();
    // A combined layout has a single directory file; its path is read from the logic slot and
    // listed once.
    if (combined) {
        json.string(path_text(folder.directory_paths[ResourceKind::logic]));
    } else {
        for (ResourceKind kind : kResourceKinds) {
            json.string(path_text(folder.directory_paths[kind]));
        }
    }
    json.end_array();
    json.key("vol_files").begin_array();
    // The index is the VOL number, and numbers without a loaded file are skipped. With only VOL 0
    // and 2 present the array has two elements, so each states its own number.
    for (std::size_t number = 0; number < folder.vols.size(); ++number) {
        if (folder.vols[number]) {
            json.begin_object();
            json.key("number").number(number);
            json.key("path").string(path_text(folder.vol_paths[number]));
            json.key("bytes").number(folder.vols[number]->size());
            json.end_object();
        }
    }
    json.end_array();
    json.key("header_version").number(version_number(reading.header_version));
    json.key("version_decision").string(decision_name(reading.decision));
    json.key("walk");
    // Null when the reading holds no walk. When it does, its VOL number must be an index into
    // vol_paths.
    if (reading.walk) {
        json.begin_object();
        json.key("vol").number(reading.walk->vol);
        json.key("vol_file")
            .string(path_text(folder.vol_paths[static_cast<std::size_t>(reading.walk->vol)]));
        json.key("records_chained").number(reading.walk->chained);
        json.key("says_version_3").boolean(reading.walk->says_version_3);
        json.end_object();
    } else {
        json.null();
    }
    json.key("clean_only_with_v2").number(reading.clean_only_with_v2);
    json.key("clean_only_with_v3").number(reading.clean_only_with_v3);
    json.key("faults").number(reading.fault_count());
    json.end_object();
}

// Serves clean and faulty records alike. The VOL path is looked up in both cases, so the entry's
// VOL number must lie inside vol_paths.
void write_record(JsonWriter& json, const ReportedGame& game, const ResourceRead& resource) {
    const RecordRead& record = resource.record;
    json.begin_object();
    json.key("kind").string(kind_name(resource.kind));
    json.key("number").number(resource.number);
    json.key("name").string(resource_file_name(resource.kind, resource.number));
    json.key("vol").number(resource.entry.vol);
    json.key("vol_file")
        .string(path_text(game.folder.vol_paths[static_cast<std::size_t>(resource.entry.vol)]));
    json.key("offset").number(resource.entry.offset);
    // The header and the fault are tested separately: a faulty record whose header is there still
    // shows its lengths. Without a header the three keys remain, as null.
    if (record.header) {
        json.key("length").number(record.header->length);
        json.key("stored_length").number(record.header->stored_length);
        json.key("stored_form").string(stored_form(*record.header));
    } else {
        json.key("length").null();
        json.key("stored_length").null();
        json.key("stored_form").null();
    }
    if (record.fault) {
        // The wording depends on the header version the game was read with, so it is passed along.
        json.key("fault").string(record_fault_text(resource, game.reading.header_version));
        json.key("fault_code").string(fault_name(*record.fault));
    } else {
        json.key("fault").null();
        json.key("fault_code").null();
    }
    json.key("bytes_after_end").number(record.bytes_after_end);
    json.end_object();
}

// Used for each kind and for their sum, which therefore have the same keys.
void write_kind_totals(JsonWriter& json, const KindTotals& totals) {
    json.begin_object();
    json.key("entries").number(totals.entries);
    json.key("used").number(totals.used);
    json.key("bytes").number(totals.bytes);
    json.key("stored").number(totals.stored);
    json.key("faults").number(totals.faults);
    json.end_object();
}

void write_diff_totals(JsonWriter& json, const DiffTotals& totals) {
    json.begin_object();
    json.key("same").number(totals.same);
    json.key("changed").number(totals.changed);
    json.key("only_in_first").number(totals.only_in_first);
    json.key("only_in_second").number(totals.only_in_second);
    json.key("unreadable").number(totals.unreadable);
    json.end_object();
}

// A reader that reads the game still fails on a faulty record when the game loads it.
void write_reader(JsonWriter& json, std::string_view id, std::string_view verdict,
                  const std::string& text, std::size_t faulty_records) {
    // Worked out from the verdict's name. "fails_on_faulty_records" is true only for a reader that
    // reads the game: with 2 faulty records it is true beside "reads_it" and false beside any
    // other verdict, where the game as a whole is not read.
    const bool reads_it = verdict == "reads_it";
    json.begin_object();
    json.key("id").string(id);
    json.key("reads_it").boolean(reads_it);
    json.key("verdict").string(verdict);
    json.key("fails_on_faulty_records").boolean(reads_it && faulty_records > 0);
    json.key("text").string(text);
    json.end_object();
}

// What differs in a logic's source, or null.
void write_logic_change(JsonWriter& json, const std::optional<LogicChange>& change) {
    if (!change) {
        json.null();
        return;
    }
    json.begin_object();
    // The line and its two texts are written only when code differs. The "messages" array below is
    // written in both cases and is empty when no message number is listed.
    if (change->part == LogicChange::Part::code) {
        json.key("part").string("code");
        json.key("line").number(change->line);
        json.key("first").string(change->first_line);
        json.key("second").string(change->second_line);
    } else {
        json.key("part").string("messages");
    }
    json.key("messages").begin_array();
    for (const std::size_t number : change->messages) {
        json.number(number);
    }
    json.end_array();
    json.end_object();
}

// The record of one game in a difference, or null when the game has none.
void write_side(JsonWriter& json, const ReportedGame& game, const ResourceRead* resource) {
    if (resource == nullptr) {
        json.null();
    } else {
        write_record(json, game, *resource);
    }
}

}  // namespace

// The status is only recorded here; the caller decides it.
std::string check_json(const ReportedGame& game, const ReaderCompatibility& compatibility,
                       int status) {
    JsonWriter json;
    begin_document(json, "check");
    json.key("game");
    write_game(json, game);

    json.key("records").begin_array();
    // Faulty records are listed too, each with its fault.
    for (const ResourceRead& resource : game.reading.resources) {
        write_record(json, game, resource);
    }
    json.end_array();

    json.key("totals").begin_object();
    // The sum is built up in the same pass that writes the kinds. A new field of KindTotals has to
    // be added both here and in write_kind_totals, or the total would leave it out.
    KindTotals all;
    for (ResourceKind kind : kResourceKinds) {
        const KindTotals& totals = game.reading.totals[kind];
        json.key(kind_name(kind));
        write_kind_totals(json, totals);
        all.entries += totals.entries;
        all.used += totals.used;
        all.bytes += totals.bytes;
        all.stored += totals.stored;
        all.faults += totals.faults;
    }
    json.key("total");
    write_kind_totals(json, all);
    json.end_object();

    json.key("readers").begin_array();
    // Both families are given the same count of faulty records; what differs is the verdict and
    // its text.
    write_reader(json, "original_interpreter_scummvm_2_7_nagi",
                 combined_layout_readers_name(compatibility.combined_layout_readers),
                 combined_layout_readers_verdict(compatibility), compatibility.faulty_records);
    write_reader(json, "scummvm_2_8_1", scummvm_281_name(compatibility.scummvm_281),
                 scummvm_281_verdict(game.folder, compatibility), compatibility.faulty_records);
    json.end_array();
    json.key("grown_by_compression").begin_array();
    // The list holds pointers to records, so the reading they point into must still exist when
    // this runs. Only the names are written.
    for (const ResourceRead* resource : compatibility.grown_by_compression) {
        json.string(resource_file_name(resource->kind, resource->number));
    }
    json.end_array();

    json.key("status").number(status);
    json.end_object();
    return json.text();
}

// The order of the games matters: "first" and "second" in each difference refer to the first and
// second element of "games".
std::string diff_json(const ReportedGame& first, const ReportedGame& second, const GameDiff& diff,
                      int status) {
    JsonWriter json;
    begin_document(json, "diff");
    json.key("games").begin_array();
    write_game(json, first);
    write_game(json, second);
    json.end_array();

    json.key("differences").begin_array();
    for (const ResourceDiff& difference : diff.differences) {
        json.begin_object();
        json.key("kind").string(kind_name(difference.kind));
        json.key("number").number(difference.number);
        json.key("name").string(resource_file_name(difference.kind, difference.number));
        json.key("difference").string(difference_name(difference.difference));
        json.key("first_difference");
        // An offset has a meaning only when both games have the resource and it changed. Elsewhere
        // null is written, as a 0 would read as a difference at the first byte.
        if (difference.difference == ResourceDifference::changed) {
            json.number(difference.first_difference);
        } else {
            json.null();
        }
        json.key("logic");
        // Writes its own null when there is no logic change, so no test is needed here.
        write_logic_change(json, difference.logic);
        json.key("first_different_note");
        if (difference.first_note_difference) {
            const NoteDifference& notes = *difference.first_note_difference;
            json.begin_object();
            // Voice and note are counted from 1, as in the text report, but the tick is left as it
            // is. Voice 0, note 4, tick 90 becomes voice 1, note 5, tick 90, where the text report
            // says 1.50 s.
            json.key("voice").number(notes.voice + 1);
            json.key("note").number(notes.note + 1);
            json.key("tick").number(notes.tick);
            json.end_object();
        } else {
            json.null();
        }
        json.key("first");
        // A resource found in only one game has null on the other side.
        write_side(json, first, difference.first);
        json.key("second");
        write_side(json, second, difference.second);
        json.end_object();
    }
    json.end_array();

    json.key("totals").begin_object();
    for (ResourceKind kind : kResourceKinds) {
        json.key(kind_name(kind));
        write_diff_totals(json, diff.totals[kind]);
    }
    json.key("total");
    // Here the sum comes from the diff itself, the same one the text report's last row and verdict
    // use.
    write_diff_totals(json, diff.all());
    json.end_object();

    json.key("same").boolean(diff.same());
    json.key("status").number(status);
    json.end_object();
    return json.text();
}

std::string error_json(std::string_view command, std::string_view message, int status) {
    // Messages made for the console may end with a newline; one is taken off. Only the view is
    // shortened, so the caller's text stays as it was.
    if (!message.empty() && message.back() == '\n') {
        message.remove_suffix(1);
    }
    JsonWriter json;
    begin_document(json, command);
    json.key("error").string(message);
    json.key("status").number(status);
    json.end_object();
    return json.text();
}

}  // namespace agi
