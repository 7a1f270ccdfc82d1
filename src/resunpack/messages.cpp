/*
 * Turns the failure and warning values of a run into the English text that the user reads. Nothing
 * is printed here and no state is kept: main.cpp streams the returned strings to its findings, or
 * hands the text of an unreadable game folder to error_json. The public functions return a whole
 * line with its line end, or an empty string where there is nothing to say, so callers add nothing
 * around it. The helpers in the unnamed namespaces return fragments without a line end, which the
 * public functions set into their sentences. An enum value picks the sentence, and it also decides
 * what the path, offset or other fields beside it mean.
 */
#include "resunpack/messages.h"

#include <vector>

#include "common/path_text.h"
#include "sound/sound_rendering.h"

namespace agi {
namespace {

// "four directory files, KQ4DIR and SQ2DIR".
std::string games_text(const GamesInFolder& games) {
    // The four separate files count as one entry and come first; the combined names follow in the
    // order they were found.
    std::vector<std::string> names;
    if (games.four_files) {
        names.emplace_back("four directory files");
    }
    names.insert(names.end(), games.combined_names.begin(), games.combined_names.end());
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last separator is " and ", the earlier ones are commas: three names A, B, C give "A,
        // B and C", two give "A and B". A single name gets no separator, and an empty list gives
        // empty text.
        if (i > 0) {
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

}  // namespace

// The path is a folder for the first four errors and a single file for the others. `games` is read
// only for more_than_one_game, so main.cpp can leave it empty when it builds output_is_game_folder
// itself.
std::string resunpack_message(const GameFolderFailure& failure) {
    const std::string path = path_text(failure.path);
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a new error that has no text yet. The other switches here are built the same way.
    switch (failure.error) {
        case GameFolderError::output_is_game_folder:
            return "Error output path " + path + " is the game folder\n";
        case GameFolderError::not_a_folder:
            return "Error opening game folder " + path + "\n";
        case GameFolderError::no_directory_files:
            return "Error no directory files in game folder " + path + "\n";
        case GameFolderError::more_than_one_game:
            return "Error game folder " + path + " is ambiguous: it holds " +
                   games_text(failure.games) + "\n";
        case GameFolderError::missing_directory_file:
            return "Error opening directory file " + path + "\n";
        case GameFolderError::unreadable_directory_file:
            return "Error reading directory file " + path + "\n";
        case GameFolderError::bad_combined_header:
            return "Error directory file " + path + " has a bad header\n";
        case GameFolderError::unreadable_vol_file:
            return "Error reading VOL file " + path + "\n";
    }
    // Reached only by a value without a case. The caller then prints an empty message but still
    // returns its failure status.
    return "";
}

std::string resunpack_message(const OutputFailure& failure) {
    const std::string path = path_text(failure.path);
    switch (failure.error) {
        case OutputError::cannot_create_folder:
            return "Error creating output folder " + path + "\n";
        case OutputError::stopped:  // the stop signal ends the program, saying nothing
            // Callers stream the result without looking at the error first, so the empty string is
            // what keeps this case silent.
            return "";
        case OutputError::cannot_write_file:
            return "Error writing " + path + "\n";
        case OutputError::cannot_remove_file:
            return "Error removing " + path + " of an earlier extraction\n";
    }
    return "";
}

namespace {

// The leading space lets the fragment follow a noun directly: "the byte" + at gives "the byte at
// offset 28 of its code". The offset is decimal and counts from the start of the code, not of the
// resource.
std::string at_code_offset(std::size_t offset) {
    return " at offset " + std::to_string(offset) + " of its code";
}

// These are clauses for the end of a sentence, in lower case and without a full stop. "It" and
// "its" refer to the logic that kept_logic_warning names before them.
std::string layout_text(LogicLayoutError error) {
    switch (error) {
        case LogicLayoutError::no_code_length:
            return "it is too short to hold its code length";
        case LogicLayoutError::code_past_end:
            return "its code runs past its end";
        case LogicLayoutError::no_message_section:
            return "it has no message section after its code";
        case LogicLayoutError::slots_past_end:
            return "its message offsets run past its end";
        case LogicLayoutError::text_end_outside:
            return "the end of its message text lies outside it";
        case LogicLayoutError::message_outside_text:
            return "a message offset points outside its message text";
        case LogicLayoutError::message_unterminated:
            return "a message has no end";
    }
    return "";
}

std::string decompile_failure_text(const DecompileFailure& failure) {
    const std::string at = at_code_offset(failure.offset);
    switch (failure.error) {
        case DecompileError::layout:
            // The reason is in `layout` here, and the offset goes unused.
            return layout_text(failure.layout);
        case DecompileError::messages_not_compiled:
            return "its messages are not laid out as a compiler writes them";
        case DecompileError::unknown_action:
            return "the byte" + at + " is no action command";
        case DecompileError::unknown_test:
            return "the byte" + at + " is no test command";
        case DecompileError::cut_short:
            return "the command or condition" + at + " runs past the end of its block";
        case DecompileError::empty_condition:
            return "the if" + at + " has no test";
        case DecompileError::condition_unwritable:
            return "the condition" + at + " has no source form";
        case DecompileError::jump_outside:
            // The offset is the place the jump goes to, not the place of the jump, so the shared "
            // at offset" fragment would mislead here.
            return "a jump goes to offset " + std::to_string(failure.offset) +
                   " of its code, where no statement starts";
        case DecompileError::no_final_return:
            return "its code does not end with a return outside every block";
        case DecompileError::nesting_too_deep:
            return "its blocks" + at + " are nested too deep";
    }
    return "";
}

}  // namespace

// The name appears twice, as the logic and as the file it was written to. A logic 5 cut short at
// offset 28 gives "Warning logic.5 is written as logic.5, not as source: the command or condition
// at offset 28 of its code runs past the end of its block".
std::string kept_logic_warning(const KeptLogic& kept) {
    const std::string name = "logic." + std::to_string(kept.number);
    std::string why;
    switch (kept.problem.kind) {
        case LogicSourceProblem::Kind::not_decompiled:
            why = decompile_failure_text(kept.problem.failure);
            break;
        case LogicSourceProblem::Kind::does_not_compile:
            why = "its source does not compile (" + kept.problem.diagnostic + ")";
            break;
        case LogicSourceProblem::Kind::compiles_otherwise:
            why = "its source compiles to other bytes";
            break;
    }
    return "Warning " + name + " is written as " + name + ", not as source: " + why + "\n";
}

std::string source_beside_warning(const std::filesystem::path& folder, int number) {
    const std::string name = "logic." + std::to_string(number);
    // The suffix is appended to the whole name, giving logic.5.txt for number 5. Path's
    // replace_extension would take ".5" for the extension and give logic.txt.
    return "Warning " + path_text(folder / (name + ".txt")) + " is left as it was beside " + name +
           ": respack refuses a logic that has both; keep one\n";
}

// `path` must be the game folder for `missing`, as there is no file to name, and the file itself
// otherwise; warn_without chooses it that way. `vocabulary` selects words.tok when true and the
// object file when false.
std::string word_file_warning(WordFileTrouble trouble, const std::filesystem::path& path,
                              bool vocabulary) {
    // Carries the line end, so it has to stay the last piece of each message below.
    const std::string without = vocabulary ? "the words of said() are written as numbers\n"
                                           : "inventory items are written as numbers\n";
    switch (trouble) {
        case WordFileTrouble::missing:
            return "Warning game folder " + path_text(path) + " has no " +
                   (vocabulary ? "words.tok: " : "object file: ") + without;
        case WordFileTrouble::unreadable:
            return "Warning cannot read " + path_text(path) + ": " + without;
        case WordFileTrouble::not_such_a_file:
            return "Warning " + path_text(path) +
                   (vocabulary ? " is not a words.tok file: " : " is not an object file: ") +
                   without;
    }
    return "";
}

std::string picture_warning_message(const std::string& name, const PictureProblem& problem) {
    // Printed as a count of bytes for no_end_mark, but as the position of the faulty byte for
    // bad_command.
    const std::string offset = std::to_string(problem.offset);
    switch (problem.warning) {
        case PictureWarning::no_end_mark:
            return "Warning " + name + " ends after " + offset +
                   " bytes without its end mark 0xFF: drawn as far as it goes\n";
        case PictureWarning::bad_command:
            return "Warning " + name + " has a byte that is no command at offset " + offset +
                   ": skipped, as the interpreter skips it\n";
    }
    return "";
}

std::string view_warning_message(const std::string& name, const ViewProblem& problem) {
    // For `truncated` this is the offset pointed to, beyond the end of the data; for row_too_long
    // it is where the cel is cut. sheet_too_large leaves it out.
    const std::string offset = std::to_string(problem.offset);
    switch (problem.warning) {
        case ViewWarning::truncated:
            return "Warning " + name + " points past its end (to offset " + offset +
                   "): drawn without what is missing\n";
        case ViewWarning::row_too_long:
            return "Warning " + name + " has a cel row longer than its cel at offset " + offset +
                   ": the cel is cut short there\n";
        case ViewWarning::sheet_too_large:
            return "Warning " + name + " has too many or too large cels for one sheet: not drawn\n";
    }
    return "";
}

namespace {

// "voice 2 note 5 (offset 28)": voices and notes counted from 1.
std::string note_text(const SoundProblem& problem) {
    // The fields count from 0 while the offset is printed unchanged: voice 1, note 4, offset 28
    // gives the text quoted above.
    return "voice " + std::to_string(problem.voice + 1) + " note " +
           std::to_string(problem.note + 1) + " (offset " + std::to_string(problem.offset) + ")";
}

// The same note has a different effect in each output format, so the warning must be given the
// format being written.
std::string zero_duration_outcome(SoundOutput output) {
    switch (output) {
        case SoundOutput::chip_wav:
            return "skipped";
        case SoundOutput::scummvm_wav:
            return "ScummVM plays the note before it for one tick more and ends the voice there";
        case SoundOutput::midi:
            return "a rest of no length";
    }
    return "";
}

}  // namespace

std::string sound_warning_message(const std::string& name, const SoundProblem& problem,
                                  SoundOutput output) {
    const std::string voice = "voice " + std::to_string(problem.voice + 1);
    // For too_short this holds the length of the sound in bytes, not a position. For
    // first_offset_not_8 it is the value found where 8 was expected.
    const std::string offset = std::to_string(problem.offset);
    switch (problem.warning) {
        case SoundWarning::too_short:
            return "Warning " + name + " is " + offset +
                   " bytes long, shorter than a sound's header of 8 bytes: not written\n";
        case SoundWarning::first_offset_not_8:
            return "Warning " + name + " has its first voice at offset " + offset +
                   ", not 8: ScummVM takes it for another kind of sound and does not play it\n";
        case SoundWarning::voice_outside:
            return "Warning " + name + " " + voice + " starts at offset " + offset +
                   ", outside the sound: left silent\n";
        case SoundWarning::no_end_mark:
            return "Warning " + name + " " + voice + " runs to the end of the sound without its " +
                   "end mark FF FF: played as far as it goes\n";
        case SoundWarning::channel_mismatch:
            // Only MIDI has its own wording here; both WAV outputs share the other, unlike
            // zero_duration, where all three differ.
            return "Warning " + name + " " + note_text(problem) +
                   " has bytes for another chip channel than its voice's: " +
                   (output == SoundOutput::midi ? "written as its voice's note"
                                                : "played as the chip takes them") +
                   "\n";
        case SoundWarning::zero_duration:
            return "Warning " + name + " " + note_text(problem) +
                   " lasts no tick: " + zero_duration_outcome(output) + "\n";
    }
    return "";
}

// The limit is taken from kMaxSoundSeconds, so the text follows the constant when it changes.
std::string sound_cut_message(const std::string& name) {
    return "Warning " + name + " plays longer than " + std::to_string(kMaxSoundSeconds) +
           " s: cut there\n";
}

}  // namespace agi
