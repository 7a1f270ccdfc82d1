// resunpack --wav, --wav=scummvm and --midi: the files written for the sample, for crafted games
// and for the real games, read back; and what --diff says of a changed sound.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "sound/sound_rendering.h"
#include "sound/wav_file.h"
#include "support/game_bytes.h"
#include "support/midi_reader.h"
#include "support/printed_json.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/sound_bytes.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Runs resunpack with its sound switches on built and real games and compares files, messages and
// exit status with values worked out here. Tests fill a GameFolders, run the program into one of
// its folders and read that folder back. WAV files are compared byte for byte with renderings that
// chip_wav and scummvm_wav make directly, and MIDI notes with expected_notes, which parses the
// resource bytes on its own. The last test instead reads what --diff says of changed notes. Runs
// within one test may share an output folder, so files of an earlier run can still be there when a
// later check lists it.
std::set<std::string> file_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(utf8_text(entry.path().filename()));
    }
    return names;
}

// What resunpack prints before its last lines, the same for an extraction and for the sounds.
std::string report_of(const GameFolders& folders, const fs::path& game) {
    // The extraction goes to a folder of its own, so it adds nothing to the listing of the folder
    // that holds the sound files. Repeated calls reuse that folder, and the text before "Wrote "
    // has to stay the same when they do.
    const ProgramResult extraction =
        folders.run(kResunpack, {utf8_text(game), utf8_text(folders.beside("extracted"))});
    // A missing "Wrote " fails the expectation but does not stop the helper: substr with npos
    // returns the whole output, and the caller compares against that.
    const std::size_t wrote = extraction.output.find("Wrote ");
    EXPECT_NE(wrote, std::string::npos) << extraction.output;
    return extraction.output.substr(0, wrote);
}

// A version 2 game in game/ whose sounds are `sounds`, numbered from 0, in vol.0.
void sound_game(const GameFolders& folders, const std::vector<Bytes>& sounds) {
    Bytes directory;
    Bytes vol;
    for (const Bytes& sound : sounds) {
        // The entry takes the volume's size before the record is appended, which is the offset
        // where that record will start. With the two lines swapped, each entry would point past
        // its own sound. A v2 record adds 5 bytes of header, so sounds of 5 and 49 bytes get
        // offsets 0 and 10.
        directory = concat({directory, entry(0, static_cast<std::uint32_t>(vol.size()))});
        vol = concat({vol, v2_record(0, sound)});
    }
    folders.game_directories({}, {}, {}, directory);
    folders.game_file("vol.0", vol);
}

// Comes to 51 bytes: an 8-byte header with the four voice offsets, then each voice's 5-byte notes
// and 2-byte end mark, so the voices start at 8, 20, 27 and 39. Voices 1 to 3 last 18 ticks and
// the noise 12. Voice 4's end mark is the last two bytes, which the test of a missing end mark
// relies on, and the --diff test expects offsets and note numbers that follow from this layout.
const Bytes kShortTune = sound_bytes({{{tone(0, 12, 254, 2), tone(0, 6, 190, 4)},
                                       {tone(1, 18, 508, 6)},
                                       {tone(2, 9, 0, 0), tone(2, 9, 100, 15)},
                                       {noise(4, true, 0, 3), noise(8, false, 3, 5)}}});

// Calls the renderer directly, so a match shows that the program chose this rendering and this
// fade, not that the samples are right in themselves. Settings other than the fade keep their
// defaults.
Bytes chip_wav(const Bytes& sound, FadeTable fade) {
    ChipRendering settings;
    settings.fade = fade;
    const RenderedSound rendered = render_chip(read_sound(sound), settings);
    return wav_file_bytes(rendered.samples, rendered.rate);
}

// Takes the sample rate from the rendered sound, as chip_wav does, so the header follows whichever
// renderer made the samples.
Bytes scummvm_wav(const Bytes& sound, FadeTable fade) {
    ScummvmRendering settings;
    settings.fade = fade;
    const RenderedSound rendered = render_scummvm(read_sound(sound), settings);
    return wav_file_bytes(rendered.samples, rendered.rate);
}

TEST(ResunpackSounds, SampleGivesAFilePerSoundInEachForm) {
    const fs::path sample = AGI_SAMPLE_DIR;
    // An empty switch list builds a version 2 game, the other list a version 3 one. The sounds
    // going in are the same, so a difference between the two WAV results comes from how the game
    // is read, not from the resources.
    for (const std::vector<std::string>& build :
         std::vector<std::vector<std::string>>{{}, {"-v3", "-c", "-gSMPL"}}) {
        SCOPED_TRACE(testing::PrintToString(build));
        GameFolders folders;
        ASSERT_EQ(folders.build_from(sample / "res", sample / "dir", build).exit_status, 0);
        // A game read with version 3 headers gets the fade of version 3 interpreters.
        const FadeTable fade = build.empty() ? FadeTable::v2 : FadeTable::v3;
        for (const auto& [switch_, form, extension] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"--wav", "WAV", ".wav"},
                 {"--wav=scummvm", "WAV", ".wav"},
                 {"--midi", "MIDI", ".mid"}}) {
            SCOPED_TRACE(switch_);
            // Dropping the two dashes gives each form its own folder: wav, wav=scummvm and midi.
            // The listing below is compared as a whole set, so sharing a folder would let one
            // form's files spoil the next one's check.
            const fs::path out = folders.beside(switch_.substr(2));
            const ProgramResult result =
                folders.run(kResunpack, {switch_, utf8_text(folders.out()), utf8_text(out)});
            EXPECT_EQ(result.exit_status, 0);
            // The whole output is compared, not just its last lines: the report must be the one an
            // ordinary extraction prints, followed by the line that counts the sounds.
            EXPECT_EQ(result.output, report_of(folders, folders.out()) + "Wrote 3 sounds as " +
                                         form + " files to " + utf8_text(out) + "\nDone!\n\n");
            EXPECT_EQ(result.errors, "");
            EXPECT_EQ(file_names(out),
                      (std::set<std::string>{"sound.0" + extension, "sound.1" + extension,
                                             "sound.2" + extension}));
            for (int number = 0; number < 3; ++number) {
                const std::string name = "sound." + std::to_string(number);
                const Bytes resource = read_bytes(sample / "res" / name);
                const Bytes written = read_bytes(out / (name + extension));
                if (switch_ == "--wav") {
                    EXPECT_PRED_FORMAT2(SameBytes, written, chip_wav(resource, fade)) << name;
                } else if (switch_ == "--wav=scummvm") {
                    EXPECT_PRED_FORMAT2(SameBytes, written, scummvm_wav(resource, fade)) << name;
                    // Rendering with the other fade table must give different bytes. Without this
                    // the equality above could hold for either table and would say nothing about
                    // which one the program used.
                    EXPECT_NE(written, scummvm_wav(resource, fade == FadeTable::v2 ? FadeTable::v3
                                                                                   : FadeTable::v2))
                        << name;
                } else {
                    // Here the file has to parse, no more; its notes are compared one by one in
                    // the next test.
                    std::string error;
                    EXPECT_TRUE(read_midi_file(written, error)) << name << ": " << error;
                }
            }
        }
    }
}

// The note events a sound's MIDI file must hold, worked out here from the resource's bytes:
// for each voice in turn, each note that is no rest, at 16 MIDI ticks an AGI tick.
std::vector<std::vector<MidiNoteEvents>> expected_notes(const Bytes& sound) {
    std::vector<std::vector<MidiNoteEvents>> voices(4);
    for (std::size_t voice = 0; voice < 4; ++voice) {
        // The header holds four little-endian 16-bit offsets, one a voice, counted from the start
        // of the resource. Bytes 8 and 0 therefore put voice 1 at offset 8, right after the
        // header.
        std::size_t at = static_cast<std::size_t>(sound[2 * voice] | sound[2 * voice + 1] << 8);
        std::uint64_t tick = 0;
        // The loop condition covers the two bytes of a duration or end mark, and the check for
        // five bytes comes after the duration is read. A voice that stops without FF FF, or in the
        // middle of a note, thus ends without a read past the data.
        for (; at + 2 <= sound.size(); at += 5) {
            const int duration = sound[at] | sound[at + 1] << 8;
            if (duration == 0xFFFF || at + 5 > sound.size()) {
                break;
            }
            const int attenuation = sound[at + 4] & 0x0F;
            // The divider has ten bits: the low six of the third byte are its high part and the
            // low four of the fourth byte its low part. For 254 these are 15 and 14, as 15 * 16 +
            // 14 = 254.
            const int divider = (sound[at + 2] & 0x3F) << 4 | (sound[at + 3] & 0x0F);
            const std::uint64_t start = tick;
            // Time moves on before a note can be skipped, so a rest or a silent note still delays
            // what follows it. Moving this below the continue would pull later notes forward.
            tick += static_cast<std::uint64_t>(duration);
            int key = 0;
            if (voice == 3) {
                // The low two bits of the noise byte choose the drum key; the remaining bits have
                // no part in the expected note.
                key = std::vector<int>{51, 46, 49, 49}[sound[at + 3] & 0x03];
            } else if (divider > 0) {
                // The tone is 3579545 / 32 / divider Hz, turned into semitones from A at 440 Hz,
                // which is key 69. Divider 254 gives about 440.4 Hz and so key 69. Divider 0 does
                // not get here and leaves the key at 0, which counts as a rest.
                key = static_cast<int>(
                    std::lround(69 + 12 * std::log2(3579545.0 / 32 / divider / 440)));
            }
            // Attenuation 15 is silence, and a key above 127 does not fit in MIDI. That limit
            // drops dividers 1 to 8: 8 comes out as key 129, while 9 gives 127 and stays.
            if (duration == 0 || attenuation == 15 || key == 0 || key > 127) {
                continue;
            }
            // Each step of attenuation is 2 dB. Attenuation 2 is 4 dB down, a factor of about
            // 0.631, so the velocity is 80; attenuation 14 leaves 5.
            const int velocity = std::max(
                1, static_cast<int>(std::lround(127 * std::pow(10.0, -2.0 * attenuation / 20))));
            // Noise goes to channel 9, the General MIDI percussion channel when counted from 0,
            // and voices 1 to 3 to channels 1 to 3. A first note of 12 ticks runs from MIDI tick 0
            // to 192.
            voices[voice].push_back({voice == 3 ? 9 : static_cast<int>(voice) + 1, key, velocity,
                                     16 * start, 16 * tick});
        }
    }
    return voices;
}

// Every sound of every game folder of `folders` (name: game, resources) read back from the
// MIDI files of resunpack --midi, note for note.
TEST(ResunpackSounds, MidiFilesReadBackToTheNotesOfEverySoundOfTheSampleAndTheRealGames) {
    GameFolders folders;
    const fs::path sample = AGI_SAMPLE_DIR;
    ASSERT_EQ(folders.build_from(sample / "res", sample / "dir", {}).exit_status, 0);
    std::vector<std::pair<fs::path, fs::path>> games{{folders.out(), sample / "res"}};
    if (games_dir()) {
        for (const std::string& name : game_names()) {
            games.emplace_back(*games_dir() / name / "game", *games_dir() / name / "res");
        }
    }
    std::size_t sounds = 0;
    std::size_t notes = 0;
    for (const auto& [game, res] : games) {
        SCOPED_TRACE(utf8_text(game));
        // The count of sounds read so far keeps the folders apart: midi-0 for the sample, then
        // midi-3 for the next game, as the sample has three sounds.
        const fs::path out = folders.beside("midi-" + std::to_string(sounds));
        const ProgramResult result =
            folders.run(kResunpack, {"--midi", utf8_text(game), utf8_text(out)});
        EXPECT_EQ(result.exit_status, 0) << result.output;
        for (const std::string& file : file_names(out)) {
            SCOPED_TRACE(file);
            // Cuts off the four characters of ".mid", leaving the name of the resource, such as
            // sound.0, from which the expected notes are read.
            const std::string name = file.substr(0, file.size() - 4);
            std::string error;
            const std::optional<MidiFile> midi = read_midi_file(read_bytes(out / file), error);
            ASSERT_TRUE(midi) << error;
            EXPECT_EQ(midi->format, 1);
            EXPECT_EQ(midi->division, 480);
            // One track comes before the four voice tracks, hence the voice + 1 below. This has to
            // be an ASSERT, as the loop indexes the tracks without a further check.
            ASSERT_EQ(midi->tracks.size(), 5u);
            const std::vector<std::vector<MidiNoteEvents>> expected =
                expected_notes(read_bytes(res / name));
            for (std::size_t voice = 0; voice < 4; ++voice) {
                const std::optional<std::vector<MidiNoteEvents>> read =
                    track_notes(midi->tracks[voice + 1], error);
                ASSERT_TRUE(read) << "voice " << voice + 1 << ": " << error;
                EXPECT_EQ(*read, expected[voice]) << "voice " << voice + 1;
                notes += read->size();
            }
            ++sounds;
        }
    }
    EXPECT_GE(sounds, 3u);
    // The total of 26 holds for the sample and two real games together, so it is checked just when
    // exactly two were found.
    if (games.size() == 3) {
        EXPECT_EQ(sounds, 26u);
    }
    EXPECT_GT(notes, 0u);
}

TEST(ResunpackSounds, RealGamesWriteEverySoundWithoutAWarning) {
    if (game_names().empty()) {
        GTEST_SKIP() << "the real games are absent (set AGI_GAMES_DIR)";
    }
    for (const std::string& name : game_names()) {
        for (const std::string form : {"--wav", "--wav=scummvm"}) {
            SCOPED_TRACE(name + " " + form);
            GameFolders folders;
            const fs::path game = *games_dir() / name / "game";
            const ProgramResult result =
                folders.run(kResunpack, {form, utf8_text(game), utf8_text(folders.unpacked())});
            EXPECT_EQ(result.exit_status, 0) << result.output;
            EXPECT_EQ(result.errors, "");
            const std::set<std::string> files = file_names(folders.unpacked());
            // The number in the message is compared with the files really in the folder, with the
            // singular for one file, so a sound that was counted but not written would show.
            EXPECT_EQ(
                lines_starting(result.output, "Wrote "),
                std::vector<std::string>{"Wrote " + std::to_string(files.size()) +
                                         (files.size() == 1 ? " sound" : " sounds") +
                                         " as WAV files to " + utf8_text(folders.unpacked())});
        }
    }
}

TEST(ResunpackSounds, ASoundThatReadsWithAFaultIsWrittenAsFarAsItGoesWithAWarning) {
    GameFolders folders;
    Bytes no_end = kShortTune;
    // Takes away voice 4's end mark, the last two bytes of the tune, and leaves its notes whole.
    // The program can therefore warn and still produce the complete sound.
    no_end.resize(no_end.size() - 2);
    sound_game(folders, {Bytes{1, 2, 3, 4, 5}, no_end});
    const ProgramResult result = folders.unpack({"--wav"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.errors,
              "Warning sound.0 is 5 bytes long, shorter than a sound's header of 8 bytes: not "
              "written\n"
              "Warning sound.1 voice 4 runs to the end of the sound without its end mark FF FF: "
              "played as far as it goes\n");
    EXPECT_EQ(
        lines_starting(result.output, "Wrote "),
        std::vector<std::string>{"Wrote 1 sound as WAV files to " + utf8_text(folders.unpacked())});
    EXPECT_EQ(file_names(folders.unpacked()), std::set<std::string>{"sound.1.wav"});
    // Its noise plays to the end: the same file as for the whole tune.
    EXPECT_PRED_FORMAT2(SameBytes, read_bytes(folders.unpacked() / "sound.1.wav"),
                        chip_wav(kShortTune, FadeTable::v2));
}

TEST(ResunpackSounds, WarningsSayWhatEachFormMakesOfANote) {
    // Voice 1's second note lasts no tick; voice 2's note sets voice 1's channel.
    const Bytes odd = sound_bytes({{{tone(0, 5, 254, 2), tone(0, 0, 100, 2), tone(0, 5, 200, 2)},
                                    {tone(0, 5, 300, 4)},
                                    {},
                                    {}}});
    GameFolders folders;
    sound_game(folders, {odd});
    // Offsets count from the start of the resource. Voice 1 starts at 8, so its second note is at
    // 8 + 5 = 13; three notes and an end mark later, at 8 + 15 + 2 = 25, voice 2 begins.
    const std::string notes = "Warning sound.0 voice 1 note 2 (offset 13) lasts no tick: ";
    const std::string channel =
        "Warning sound.0 voice 2 note 1 (offset 25) has bytes for another chip channel than its "
        "voice's: ";
    EXPECT_EQ(folders.unpack({"--wav"}).errors,
              notes + "skipped\n" + channel + "played as the chip takes them\n");
    EXPECT_EQ(folders.unpack({"--wav=scummvm"}).errors,
              notes +
                  "ScummVM plays the note before it for one tick more and ends the voice there\n" +
                  channel + "played as the chip takes them\n");
    EXPECT_EQ(folders.unpack({"--midi"}).errors,
              notes + "a rest of no length\n" + channel + "written as its voice's note\n");
}

TEST(ResunpackSounds, ASoundLongerThanTenMinutesIsCutThere) {
    GameFolders folders;
    // 0xFFFE is the longest duration a note can have, as 0xFFFF is the end mark. At 60 ticks a
    // second its 65,534 ticks last about 1,092 s, well over the limit.
    sound_game(folders, {sound_bytes({{{tone(0, 0xFFFE, 254, 2)}, {}, {}, {}}})});
    for (const std::string form : {"--wav=scummvm", "--midi"}) {
        SCOPED_TRACE(form);
        const ProgramResult result = folders.unpack({form});
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.errors, "Warning sound.0 plays longer than 600 s: cut there\n");
    }
    const Bytes wav = read_bytes(folders.unpacked() / "sound.0.wav");
    // 36,000 ticks of 367 samples, to the end of their last block, two bytes a sample.
    EXPECT_EQ(wav.size(), 44u + 2 * 512 * (367 * 35999 / 512 + 1));
}

TEST(ResunpackSounds, DamagedRecordIsReportedAsTheCheckReportsItAndNotWritten) {
    GameFolders folders;
    // Sound 0 is whole; sound 1 points past the end of vol.0.
    const Bytes vol = v2_record(0, kShortTune);
    folders.game_directories({}, {}, {}, concat({entry(0, 0), entry(0, 4000)}));
    folders.game_file("vol.0", vol);
    const ProgramResult check = folders.run(kResunpack, {"-t", utf8_text(folders.game())});
    for (const std::string form : {"--wav", "--midi"}) {
        const ProgramResult result = folders.unpack({form});
        EXPECT_EQ(result.exit_status, 1);
        const std::vector<std::string> faults = lines_starting(check.output, "Error");
        // Requiring one fault keeps the comparison from passing on two empty lists, which would be
        // equal even if neither command reported anything.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(lines_starting(result.output, "Error"), faults);
    }
    // Sound 0 is written in both forms although each run exits with 1, so one damaged record does
    // not hold back the others.
    EXPECT_EQ(file_names(folders.unpacked()),
              (std::set<std::string>{"sound.0.wav", "sound.0.mid"}));
}

TEST(ResunpackSounds, FilesReplaceTheirNamesAndLeftoversOfAStoppedRunGo) {
    GameFolders folders;
    sound_game(folders, {kShortTune});
    fs::create_directories(folders.unpacked());
    write_text(folders.unpacked() / "sound.0.wav", "old");
    write_text(folders.unpacked() / "sound.0.wav.resunpack-3", "left by a stopped run");
    // A --wav run also has to clear the leftover of a --midi run. The two files marked "mine" must
    // survive: one has the leftover ending but no sound's name, the other is a finished file of
    // another name.
    write_text(folders.unpacked() / "sound.0.mid.resunpack-0", "left by a stopped run");
    write_text(folders.unpacked() / "notes.wav.resunpack-0", "mine");
    write_text(folders.unpacked() / "tune.mid", "mine");
    ASSERT_EQ(folders.unpack({"--wav"}).exit_status, 0);
    EXPECT_PRED_FORMAT2(SameBytes, read_bytes(folders.unpacked() / "sound.0.wav"),
                        chip_wav(kShortTune, FadeTable::v2));
    EXPECT_EQ(file_names(folders.unpacked()),
              (std::set<std::string>{"sound.0.wav", "notes.wav.resunpack-0", "tune.mid"}));
}

TEST(ResunpackSounds, CommandLinesThatCannotWriteSounds) {
    GameFolders folders;
    sound_game(folders, {kShortTune});
    const std::string game = utf8_text(folders.game());
    for (const auto& [args, reason] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"-t", "--wav", game}, "Can't use -t with --wav\n\n"},
             {{"--midi", "-t", game}, "Can't use -t with --midi\n\n"},
             {{"--diff", "--wav=scummvm", game, game}, "Can't use --diff with --wav\n\n"},
             {{"--png", "--midi", game, "out"}, "Can't use --png with --midi\n\n"},
             {{"--wav", "--midi", game, "out"}, "Can't use --wav with --midi\n\n"},
             {{"--wav", game}, "Not enough parameters\n\n"},
             {{"--wav=nagi", game, "out"}, "Invalid option: --wav=nagi\n\n"},
         }) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramResult result = folders.run(kResunpack, args);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output, kUnpackBanner + reason + kUnpackUsage);
    }
    const ProgramResult json =
        folders.run(kResunpack, {"--json", "--wav", game, utf8_text(folders.unpacked())});
    EXPECT_EQ(json.exit_status, 2);
    // Unlike the cases above, this output starts without the banner. The exit status is still 2,
    // which sets a wrong command line apart from the 1 of a damaged record.
    EXPECT_EQ(json.output, "Can't use --json without -t or --diff\n\n" + kUnpackUsage);
    EXPECT_FALSE(fs::exists(folders.unpacked()));
}

TEST(ResunpackSounds, DiffSaysWhereAChangedSoundsNotesFirstDiffer) {
    GameFolders folders;
    // Voice 2's note from tick 18 and voice 1's from tick 12 differ; and bytes after the end.
    const Bytes other = sound_bytes({{{tone(0, 12, 254, 2), tone(0, 6, 191, 4)},
                                      {tone(1, 18, 508, 6), tone(1, 1, 1, 1)},
                                      {tone(2, 9, 0, 0), tone(2, 9, 100, 15)},
                                      {noise(4, true, 0, 3), noise(8, false, 3, 5)}}});
    const Bytes padded = concat({kShortTune, {0x55}});
    sound_game(folders, {kShortTune, kShortTune});
    const fs::path second = folders.beside("other");
    fs::create_directories(second);
    write_bytes(second / "logdir", {});
    write_bytes(second / "picdir", {});
    write_bytes(second / "viewdir", {});
    // The second sound starts after the first record, whose length is the 5-byte header plus the
    // sound.
    write_bytes(second / "snddir",
                concat({entry(0, 0), entry(0, static_cast<std::uint32_t>(other.size() + 5))}));
    write_bytes(second / "vol.0", concat({v2_record(0, other), v2_record(0, padded)}));
    const std::vector<std::string> args{"--diff", utf8_text(folders.game()), utf8_text(second)};
    const ProgramResult result = folders.run(kResunpack, args);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(lines_starting(result.output, "Changed "),
              (std::vector<std::string>{
                  "Changed sound.0: " + std::to_string(kShortTune.size()) + " and " +
                      std::to_string(other.size()) +
                      " bytes, first difference at offset 4: voice 1 differs first, at note 2 "
                      "(0.20 s in)",
                  "Changed sound.1: " + std::to_string(kShortTune.size()) + " and " +
                      std::to_string(padded.size()) + " bytes, first difference at offset " +
                      std::to_string(kShortTune.size()) + ": the same notes in every voice"}));

    std::vector<std::string> json_args = args;
    json_args.insert(json_args.begin() + 1, "--json");
    const JsonValue json = printed_json(folders.run(kResunpack, json_args));
    const JsonValue& changed = json["differences"][std::size_t{0}];
    EXPECT_EQ(changed["first_different_note"].keys(),
              (std::vector<std::string>{"voice", "note", "tick"}));
    EXPECT_EQ(whole_number(changed["first_different_note"]["voice"]), 1);
    EXPECT_EQ(whole_number(changed["first_different_note"]["note"]), 2);
    EXPECT_EQ(whole_number(changed["first_different_note"]["tick"]), 12);
    // The key must be present and null: its presence says the notes were compared, and null says
    // that none differed.
    EXPECT_TRUE(json["differences"][std::size_t{1}].has("first_different_note"));
    EXPECT_TRUE(json["differences"][std::size_t{1}]["first_different_note"].is_null());
}

}  // namespace
}  // namespace agi::test
