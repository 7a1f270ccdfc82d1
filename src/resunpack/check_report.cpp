/*
 * Words the result of reading a game: its layout and header version, its faulty records, which
 * interpreters read it, the respack command that rebuilds it and a table of totals. Private
 * helpers turn enumerators into phrases, and the print functions set these into lines; some
 * phrases are also handed out alone. The judgements themselves arrive ready in GameReading and
 * ReaderCompatibility, which must belong to the GameFolder passed with them. The reader and
 * rebuild lines speak of faulty records "above", so print_faults has to run before them on the
 * same output.
 */
#include "resunpack/check_report.h"

#include <cstdio>
#include <string>

#include "common/path_text.h"
#include "common/resource_kind.h"
#include "format/file_names.h"
#include "resunpack/command_words.h"

namespace agi {
namespace {

std::string layout_text(const GameFolder& game) {
    if (game.layout.layout == DirectoryLayout::combined) {
        return "combined directory file " + game.layout.combined_name;
    }
    return "four directory files";
}

// The version comes first whatever decided it, and the parentheses tell how it was decided:
// version 3 set by the switch gives "version 3 headers (-v3)". Even an unclear decision names the
// version in header_version, followed by the counts that speak for each side.
std::string version_text(const GameFolder& game, const GameReading& reading) {
    const std::string number = std::to_string(version_number(reading.header_version));
    const std::string text = "version " + number + " headers";
    switch (reading.decision) {
        case VersionDecision::switch_given:
            return text + " (-v" + number + ")";
        case VersionDecision::layout:
            return text + " (combined directory)";
        case VersionDecision::records:
            return text + " (found in the records the entries point at)";
        case VersionDecision::unclear:
            return text + " (unclear: records that read only with version 2 headers " +
                   std::to_string(reading.clean_only_with_v2) + ", only with version 3 " +
                   std::to_string(reading.clean_only_with_v3) + ")";
        // Worded after the switch, as a walk has two outcomes: the VOL file it went through, or no
        // record at all, when reading.walk is empty and must not be dereferenced.
        case VersionDecision::walk:
            break;
    }
    if (!reading.walk) {
        return text + " (no record to look at)";
    }
    return text + " (found in " +
           path_text(game.vol_paths[static_cast<std::size_t>(reading.walk->vol)]) + ")";
}

std::string lzw_problem(LzwDecodeStatus status) {
    switch (status) {
        case LzwDecodeStatus::missing_clear:
            return "it does not start with CLEAR";
        case LzwDecodeStatus::bad_code:
            return "a code that is not defined";
        case LzwDecodeStatus::truncated:
            return "it ends before END";
        // Neither is a broken stream: ok has no problem, and a stream that gives too much has a
        // fault and a text of its own, lzw_too_long.
        case LzwDecodeStatus::ok:
        case LzwDecodeStatus::too_long:
            break;
    }
    return "";
}

// Works out where the record would end. An entry at offset 1000 with a 5-byte header and 200
// stored bytes ends at 1205; in a file of 1100 bytes the text says "to 1205 of 1100 bytes".
std::string record_end_text(const ResourceRead& resource, std::size_t header_size) {
    std::size_t end = resource.entry.offset + header_size;
    // Without a header the stored length is unknown, so the end given is that of the header alone,
    // 1005 in the same example.
    if (resource.record.header) {
        end += resource.record.header->stored_length;
    }
    return "record runs past the end of the file (to " + std::to_string(end) + " of " +
           std::to_string(resource.record.vol_size) + " bytes)";
}

// The record must have a fault, as it is dereferenced untested. The cases that print a length or
// the VOL byte also need record.header, so a reader that sets one of those faults must have set
// the header too; record_past_end does without it.
std::string fault_text(const ResourceRead& resource, HeaderVersion header_version) {
    const RecordRead& record = resource.record;
    switch (*record.fault) {
        case RecordFault::no_vol_file:
            return "no such VOL file";
        case RecordFault::offset_past_end:
            return "offset past the end of the file (" + std::to_string(record.vol_size) +
                   " bytes)";
        case RecordFault::bad_signature: {
            // Two bytes as two hexadecimal digits each make 19 characters, which fit with the
            // terminator. Bytes 0x12 and 0x00 give "bad signature 12 00".
            char text[32];
            std::snprintf(text, sizeof text, "bad signature %02X %02X", record.signature[0],
                          record.signature[1]);
            return text;
        }
        case RecordFault::vol_mismatch:
            return "VOL byte " + std::to_string(record.header->vol) +
                   " differs from the entry's VOL " + std::to_string(resource.entry.vol);
        case RecordFault::record_past_end:
            return record_end_text(resource, VolRecordHeader::size_for(header_version));
        case RecordFault::overlaps_next:
            return "record runs into the record at offset " + std::to_string(record.next_offset);
        case RecordFault::version_unclear:
            return "reads cleanly only with version " +
                   std::to_string(version_number(record.clean_only_with)) +
                   " headers, and the game's header version is unclear";
        case RecordFault::lzw_broken:
            return "broken LZW stream: " + lzw_problem(record.lzw_status);
        case RecordFault::lzw_length:
            return "LZW stream gives " + std::to_string(record.decoded_length) +
                   " of the header's " + std::to_string(record.header->length) + " bytes";
        case RecordFault::lzw_too_long:
            return "LZW stream gives more than the header's " +
                   std::to_string(record.header->length) + " bytes";
        case RecordFault::picture_stored:
            return "picture unpacks from " + std::to_string(record.stored_used) + " of its " +
                   std::to_string(record.header->stored_length) + " stored bytes";
        case RecordFault::picture_length:
            return "picture unpacks to " + std::to_string(record.decoded_length) +
                   " of the header's " + std::to_string(record.header->length) + " bytes";
    }
    return "";
}

// Stored size as a share of the unpacked size: 500 stored bytes for 2000 give "25.0%". The result
// passes 100% when the records take more room than the resources.
std::string ratio_text(std::uint64_t stored, std::uint64_t bytes) {
    // With no bytes there is nothing to divide by, so a kind without any data shows a dash instead
    // of a number.
    if (bytes == 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  100.0 * static_cast<double>(stored) / static_cast<double>(bytes));
    return text;
}

void print_totals_row(std::ostream& out, std::string_view name, const KindTotals& totals) {
    char row[128];
    // The column widths match the heading line in print_summary, so change both together. The name
    // is a string_view, which need not end in a null character, hence the explicit length; the
    // casts give %llu the exact type it expects. A value wider than its column pushes the rest of
    // the row to the right.
    std::snprintf(row, sizeof row, "%-8.*s %7zu %6zu %9llu %9llu %7s %6zu\n",
                  static_cast<int>(name.size()), name.data(), totals.entries, totals.used,
                  static_cast<unsigned long long>(totals.bytes),
                  static_cast<unsigned long long>(totals.stored),
                  ratio_text(totals.stored, totals.bytes).c_str(), totals.faults);
    out << row;
}

}  // namespace

void print_game_line(std::ostream& out, const std::filesystem::path& game_path,
                     const GameFolder& game, const GameReading& reading) {
    out << "Game folder " << path_text(game_path) << ": " << layout_text(game) << ", "
        << version_text(game, reading) << "\n";
}

std::string record_fault_text(const ResourceRead& resource, HeaderVersion header_version) {
    return fault_text(resource, header_version);
}

// The wording is the same as in print_faults, which writes it straight to the stream; a change to
// one belongs in the other.
std::string record_place_text(const GameFolder& game, const ResourceRead& resource) {
    return resource_file_name(resource.kind, resource.number) + " at offset " +
           std::to_string(resource.entry.offset) + " of " +
           path_text(game.vol_paths[static_cast<std::size_t>(resource.entry.vol)]);
}

// The VOL path is looked up even for a record whose VOL file does not exist, so vol_paths must
// have a place for every VOL number that an entry listed here can hold.
void print_faults(std::ostream& out, const GameFolder& game, const GameReading& reading) {
    for (const ResourceRead& resource : reading.resources) {
        const RecordRead& record = resource.record;
        // A fault takes precedence: a record that also has bytes after the stream's end gets only
        // its "Error" line. The "Warning" line is for a record whose sole oddity is those extra
        // bytes.
        if (!record.fault && record.bytes_after_end == 0) {
            continue;
        }
        out << (record.fault ? "Error " : "Warning ")
            << resource_file_name(resource.kind, resource.number) << " at offset "
            << resource.entry.offset << " of "
            << path_text(game.vol_paths[static_cast<std::size_t>(resource.entry.vol)]) << ": ";
        if (record.fault) {
            out << fault_text(resource, reading.header_version) << "\n";
        } else {
            out << record.bytes_after_end << " stored bytes after the LZW stream's END\n";
        }
    }
}

namespace {

// What a reader that reads the game does with its faulty records.
std::string reads_it_text(const ReaderCompatibility& compatibility) {
    const std::size_t faulty = compatibility.faulty_records;
    if (faulty == 0) {
        return "reads it";
    }
    if (faulty == 1) {
        return "reads it, but fails when the game loads the faulty record above";
    }
    return "reads it, but fails when the game loads one of the " + std::to_string(faulty) +
           " faulty records above";
}

// The phrase follows the readers' names and a colon, so it starts with a verb and brings no line
// end. The reasons for not reading a build are worded again in respack's reader_warning.cpp, which
// should keep saying the same.
std::string combined_layout_readers_text(const ReaderCompatibility& compatibility) {
    using Verdict = ReaderCompatibility::CombinedLayoutReaders;
    switch (compatibility.combined_layout_readers) {
        case Verdict::read_it:
            return reads_it_text(compatibility);
        case Verdict::four_files_with_version_3:
            return "does not read it: beside four directory files it reads version 2 headers "
                   "(build with -g<ID> for the combined layout)";
        case Verdict::combined_with_version_2:
            return "does not read it: beside a combined directory it reads version 3 headers";
    }
    return "";
}

std::string scummvm_281_text(const GameFolder& game, const ReaderCompatibility& compatibility) {
    using Verdict = ReaderCompatibility::Scummvm281;
    // Names the VOL file that the verdict rests on. When none was walked there is no index to look
    // up, and a description takes the place of the path.
    const std::string vol =
        compatibility.vol_walked
            ? path_text(game.vol_paths[static_cast<std::size_t>(*compatibility.vol_walked)])
            : std::string("the VOL file of logic 0");
    switch (compatibility.scummvm_281) {
        case Verdict::reads_it:
            return reads_it_text(compatibility);
        case Verdict::version_3_seen_as_2:
            return "does not read it: " + vol +
                   " does not start with ten records that chain as version 3 records, so it "
                   "reads version 2 headers (build with -g<ID> for the combined layout)";
        case Verdict::version_2_seen_as_3:
            return "does not read it: " + vol +
                   " starts with ten records that chain as version 3 records, so it reads "
                   "version 3 headers";
        case Verdict::combined_with_version_2:
            return "does not read it: beside a combined directory it reads version 3 headers";
    }
    return "";
}

}  // namespace

std::string combined_layout_readers_verdict(const ReaderCompatibility& compatibility) {
    return combined_layout_readers_text(compatibility);
}

std::string scummvm_281_verdict(const GameFolder& game, const ReaderCompatibility& compatibility) {
    return scummvm_281_text(game, compatibility);
}

// The verdicts are findings, while the heading, the note and the closing blank line belong to the
// report. A quiet run thus keeps the verdicts alone, which is why each of them names its readers
// in full.
void print_readers(const ProgramOutput& output, const GameFolder& game,
                   const ReaderCompatibility& compatibility) {
    std::ostream& out = output.report();
    out << "Readers:\n";
    output.findings() << "Original interpreter, ScummVM up to 2.7, NAGI: "
                      << combined_layout_readers_text(compatibility) << "\n"
                      << "ScummVM 2.8.1 and later: " << scummvm_281_text(game, compatibility)
                      << "\n";
    const std::size_t grown = compatibility.grown_by_compression.size();
    if (grown > 0) {
        out << "Note: " << grown << (grown == 1 ? " record is" : " records are")
            << " stored compressed though longer than the resource (legal, and read by current "
               "readers; some older tools assume it never happens):";
        // These are pointers to resources held elsewhere, so the reading they come from must still
        // be alive here.
        for (const ResourceRead* resource : compatibility.grown_by_compression) {
            out << " " << resource_file_name(resource->kind, resource->number);
        }
        out << "\n";
    }
    out << "\n";
}

namespace {

std::string no_rebuild_text(NoRebuild reason, const GameFolder& game) {
    switch (reason) {
        case NoRebuild::combined_with_version_2:
            return "respack writes a combined directory with version 3 headers only";
        case NoRebuild::game_id_not_letters_or_digits:
            return "respack takes a game ID of 1 to 5 letters or digits, not " + game.layout.id;
        // An ID of LOG is such a case: its combined directory would be LOGDIR, the name of the
        // logic directory in the four-file layout.
        case NoRebuild::game_id_names_a_directory_file:
            return "respack refuses the game ID " + game.layout.id + ", as " +
                   game.layout.combined_name + " would be taken for a four-file directory file";
    }
    return "";
}

}  // namespace

// Meant for use after the game has been unpacked into output_path, as the line says that faulty
// resources were not written there.
void print_rebuild_line(std::ostream& out, const GameFolder& game, const GameReading& reading,
                        const std::filesystem::path& output_path) {
    const Result<std::string, NoRebuild> switches = rebuild_switches(game, reading);
    if (!switches) {
        out << "No respack command rebuilds the game as it is: "
            << no_rebuild_text(switches.error(), game) << "\n";
        return;
    }
    const std::string folder = command_word(path_text(output_path));
    // The unpacked folder serves as both the resource path and the dir path. The output path is
    // left for the user to fill in, as respack refuses one that is the same folder as the dir
    // path. The space after the switches is added only when there are some.
    out << "Rebuild with: respack " << (switches->empty() ? "" : *switches + " ") << folder << " "
        << folder << " <output-path>";
    const std::size_t faulty = reading.fault_count();
    if (faulty == 1) {
        out << " (missing from the rebuild: the faulty resource above, which was not written)";
    } else if (faulty > 1) {
        out << " (missing from the rebuild: the " << faulty
            << " faulty resources above, which were not written)";
    }
    out << "\n";
}

void print_summary(std::ostream& out, const GameReading& reading) {
    out << "\nKind     Entries   Used     Bytes    Stored   Ratio Faults\n";
    // The sums rely on KindTotals starting its members at zero, and a new member has to be added
    // up in the loop as well.
    KindTotals all;
    for (ResourceKind kind : kResourceKinds) {
        const KindTotals& totals = reading.totals[kind];
        print_totals_row(out, kind_name(kind), totals);
        all.entries += totals.entries;
        all.used += totals.used;
        all.bytes += totals.bytes;
        all.stored += totals.stored;
        all.faults += totals.faults;
    }
    // The ratio of this row comes from the summed bytes, not from the ratios above it: 100 of 1000
    // bytes (10.0%) and 90 of 100 (90.0%) give 190 of 1100, or 17.3%.
    print_totals_row(out, "total", all);
    out << "\n";
}

}  // namespace agi
