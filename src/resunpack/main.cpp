// resunpack: reads an AGI game's directory and VOL files back into single resource files and
// directory files, or with -t only checks that every record reads cleanly.

#include <iostream>
#include <optional>

#include "cli/leading_switches.h"
#include "cli/program_arguments.h"
#include "cli/program_output.h"
#include "cli/standard_streams.h"
#include "cli/stop_signals.h"
#include "common/path_text.h"
#include "resunpack/check_report.h"
#include "resunpack/command_line.h"
#include "resunpack/diff_report.h"
#include "resunpack/images.h"
#include "resunpack/json_documents.h"
#include "resunpack/messages.h"
#include "resunpack/sounds.h"
#include "unpack/extraction.h"
#include "unpack/game_diff.h"
#include "unpack/game_folder.h"
#include "unpack/game_reader.h"
#include "unpack/game_word_files.h"
#include "unpack/output_files.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitFaultyResources = 1;
constexpr int kExitUnusable = 2;  // a usage error, an unreadable game folder, a failed write

int finish(int status) {
    return agi::finish_output(status, kExitUnusable, "resunpack");
}

bool stop_requested() {
    return agi::caught_stop_signal() != 0;
}

// A stop signal caught while files were written ends the run once the file being written is
// removed (or, after the last, is in place), as the signal would have ended it.
void end_if_stopped() {
    if (stop_requested()) {
        std::cout.flush();
        agi::end_by_stop_signal(agi::caught_stop_signal());
    }
}

// --source: the logics as source, with the game's words.tok and object beside them. Not moved:
// `logics` points into `word_files`.
struct SourceExtraction {
    agi::GameWordFiles word_files;
    agi::LogicsAsSource logics;

    SourceExtraction() = default;
    SourceExtraction(const SourceExtraction&) = delete;
    SourceExtraction& operator=(const SourceExtraction&) = delete;
};

// A game's words.tok or OBJECT that the sources are written without, and why: the words or
// items are then numbers, which compile the same.
template <typename T>
void warn_without(const agi::ProgramOutput& output, const std::filesystem::path& game_path,
                  const agi::GameWordFile<T>& file, bool vocabulary) {
    if (file.value) {
        return;
    }
    using Trouble = agi::WordFileTrouble;
    const Trouble trouble = !file.found() ? Trouble::missing
                            : !file.bytes ? Trouble::unreadable
                                          : Trouble::not_such_a_file;
    output.findings() << agi::word_file_warning(trouble, file.found() ? file.path : game_path,
                                                vocabulary);
}

void prepare_source_extraction(const agi::UnpackSettings& settings,
                               const agi::ProgramOutput& output,
                               std::optional<SourceExtraction>& source) {
    if (!settings.source) {
        return;
    }
    source.emplace();
    source->word_files = agi::read_game_word_files(settings.game_path);
    const auto& words = source->word_files.words;
    const auto& objects = source->word_files.objects;
    warn_without(output, settings.game_path, words, true);
    warn_without(output, settings.game_path, objects, false);
    source->logics.vocabulary = words.value ? &*words.value : nullptr;
    source->logics.inventory = objects.value ? &*objects.value : nullptr;
    if (words.bytes) {
        source->logics.words_tok = *words.bytes;
    }
    if (objects.bytes) {
        source->logics.object = *objects.bytes;
    }
}

// "Wrote 25 of 25 logics as source, with words.tok and object beside them".
void print_source_line(std::ostream& out, const agi::GameReading& reading,
                       const agi::LogicsAsSource& logics) {
    std::size_t clean = 0;
    for (const agi::ResourceRead& resource : reading.resources) {
        if (resource.kind == agi::ResourceKind::logic && !resource.record.fault) {
            ++clean;
        }
    }
    out << "Wrote " << logics.written << " of " << clean << " logics as source";
    if (logics.words_tok && logics.object) {
        out << ", with words.tok and object beside them";
    } else if (logics.words_tok || logics.object) {
        out << ", with " << (logics.words_tok ? "words.tok" : "object") << " beside them";
    }
    out << "\n";
}

bool write_output(const agi::UnpackSettings& settings, const agi::ProgramOutput& output,
                  const agi::GameFolder& game, const agi::GameReading& reading,
                  agi::EarlyExtraction& early) {
    std::optional<SourceExtraction> source;
    prepare_source_extraction(settings, output, source);
    auto written_all =
        agi::write_extraction(game.files(), reading, settings.output_path, stop_requested, &early,
                              source ? &source->logics : nullptr);
    end_if_stopped();
    if (source) {
        for (const agi::KeptLogic& kept : source->logics.kept) {
            output.findings() << agi::kept_logic_warning(kept);
        }
    } else if (written_all) {
        for (int number : agi::sources_beside_logic_files(reading, settings.output_path)) {
            output.findings() << agi::source_beside_warning(settings.output_path, number);
        }
    }
    if (!written_all) {
        output.findings() << agi::resunpack_message(written_all.error());
        return false;
    }
    const std::size_t written = reading.resources.size() - reading.fault_count();
    output.report() << "Wrote " << written << " resource files and 4 directory files to "
                    << agi::path_text(settings.output_path) << "\n";
    if (source) {
        print_source_line(output.report(), reading, source->logics);
    }
    agi::print_rebuild_line(output.report(), game, reading, settings.output_path);
    return true;
}

bool write_png_files(const agi::UnpackSettings& settings, const agi::ProgramOutput& output,
                     const agi::GameFolder& game, const agi::GameReading& reading) {
    // The warnings of a drawing go to standard error, after what is printed so far.
    std::cout.flush();
    auto written = agi::write_images(game.files(), reading, *settings.png, settings.output_path,
                                     std::cerr, stop_requested);
    end_if_stopped();
    if (!written) {
        output.findings() << agi::resunpack_message(written.error());
        return false;
    }
    output.report() << "Wrote " << written->pictures
                    << " pictures (visual and priority screens) and " << written->views
                    << " views as PNG files to " << agi::path_text(settings.output_path) << "\n";
    return true;
}

bool write_sound_files(const agi::UnpackSettings& settings, const agi::ProgramOutput& output,
                       const agi::GameFolder& game, const agi::GameReading& reading) {
    // The warnings of a sound go to standard error, after what is printed so far.
    std::cout.flush();
    auto written = agi::write_sounds(game.files(), reading, *settings.sounds, settings.output_path,
                                     std::cerr, stop_requested);
    end_if_stopped();
    if (!written) {
        output.findings() << agi::resunpack_message(written.error());
        return false;
    }
    output.report() << "Wrote " << *written << (*written == 1 ? " sound as " : " sounds as ")
                    << (*settings.sounds == agi::SoundOutput::midi ? "MIDI" : "WAV") << " files to "
                    << agi::path_text(settings.output_path) << "\n";
    return true;
}

constexpr int kExitGamesDiffer = 1;

// A game folder and its reading, as the check reads it.
struct ReadGame {
    agi::GameFolder folder;
    agi::GameReading reading;
};

agi::Result<ReadGame, agi::GameFolderFailure> read_game_folder(const agi::UnpackSettings& settings,
                                                               const std::filesystem::path& path) {
    auto loaded = agi::load_game_folder(path);
    if (!loaded) {
        return agi::Failure{loaded.error()};
    }
    ReadGame game{std::move(*loaded), {}};
    game.reading =
        agi::read_game(game.folder.files(), settings.forced_version, agi::RecordBytes::dropped);
    return game;
}

// An unreadable game folder: its message, as JSON with --json.
int refuse_game(const agi::UnpackSettings& settings, const agi::ProgramOutput& output,
                const agi::GameFolderFailure& failure) {
    const std::string message = agi::resunpack_message(failure);
    if (settings.json) {
        std::cout << agi::error_json(settings.diff ? "diff" : "check", message, kExitUnusable);
    } else {
        output.findings() << message;
    }
    return kExitUnusable;
}

// --diff: both games are read whole before anything is compared.
int run_diff(const agi::UnpackSettings& settings, const agi::ProgramOutput& output) {
    auto first = read_game_folder(settings, settings.game_path);
    if (!first) {
        return refuse_game(settings, output, first.error());
    }
    auto second = read_game_folder(settings, settings.output_path);
    if (!second) {
        return refuse_game(settings, output, second.error());
    }
    // Their logics are compared as source, with each game's words and items.
    const agi::GameWordFiles first_words = agi::read_game_word_files(settings.game_path);
    const agi::GameWordFiles second_words = agi::read_game_word_files(settings.output_path);
    const auto names = [](const agi::GameWordFiles& words) {
        return agi::LogicNames{words.words.value ? &*words.words.value : nullptr,
                               words.objects.value ? &*words.objects.value : nullptr};
    };
    const agi::GameDiff diff =
        agi::diff_games({first->folder.files(), first->reading, names(first_words)},
                        {second->folder.files(), second->reading, names(second_words)});
    const int status = diff.same() ? kExitClean : kExitGamesDiffer;
    const agi::ReportedGame first_game{settings.game_path, first->folder, first->reading};
    const agi::ReportedGame second_game{settings.output_path, second->folder, second->reading};
    if (settings.json) {
        std::cout << agi::diff_json(first_game, second_game, diff, status);
        return status;
    }
    std::ostream& report = output.report();
    agi::print_game_line(report, settings.game_path, first->folder, first->reading);
    agi::print_game_line(report, settings.output_path, second->folder, second->reading);
    agi::print_differences(output.findings(), first_game, second_game, diff);
    agi::print_diff_summary(report, diff);
    output.findings() << agi::diff_verdict(diff) << "\n";
    report << "\nDone!\n\n";
    return status;
}

// -t --json: the whole check as one document.
int run_json_check(const agi::UnpackSettings& settings, const agi::ProgramOutput& output) {
    auto game = read_game_folder(settings, settings.game_path);
    if (!game) {
        return refuse_game(settings, output, game.error());
    }
    const int status = game->reading.fault_count() > 0 ? kExitFaultyResources : kExitClean;
    std::cout << agi::check_json({settings.game_path, game->folder, game->reading},
                                 agi::judge_readers(game->folder.files(), game->reading), status);
    return status;
}

// The whole program, on its arguments as UTF-8 text.
int run(int argc, const char* const* argv) {
    if (std::optional<agi::InfoRequest> request = agi::info_request(argc, argv)) {
        agi::print_info(std::cout, *request);
        return finish(kExitClean);
    }
    agi::ignore_file_size_signal();
    // The JSON document is all that --json prints, whatever -q says.
    const bool json = agi::leading_switch_given(argc, argv, {"--json"});
    const agi::ProgramOutput output(!json && agi::leading_switch_given(argc, argv, {"-q", "-Q"}));
    if (!json) {
        agi::print_resunpack_banner(output.report());
    }
    std::optional<agi::UnpackSettings> settings =
        agi::parse_resunpack_command_line(argc, argv, output.findings());
    if (!settings) {
        return finish(kExitUnusable);
    }
    if (settings->diff) {
        return finish(run_diff(*settings, output));
    }
    if (settings->json) {
        return finish(run_json_check(*settings, output));
    }
    // Nothing in the game folder is ever changed.
    if (!settings->check_only && agi::is_same_file(settings->output_path, settings->game_path)) {
        output.findings() << agi::resunpack_message(
            {agi::GameFolderError::output_is_game_folder, settings->output_path, {}});
        return finish(kExitUnusable);
    }
    if (!settings->check_only) {
        agi::catch_stop_signals();
    }
    auto loaded = agi::load_game_folder(settings->game_path);
    if (!loaded) {
        output.findings() << agi::resunpack_message(loaded.error());
        return finish(kExitUnusable);
    }
    const agi::GameFolder& game = *loaded;
    const bool extracting = !settings->check_only && !settings->png && !settings->sounds;
    // A folder that cannot be written is known before a record is read.
    if (!settings->check_only) {
        if (auto created = agi::create_output_folder(settings->output_path); !created) {
            output.findings() << agi::resunpack_message(created.error());
            return finish(kExitUnusable);
        }
    }
    // An extraction writes each resource as soon as it is read. No mode holds the resources'
    // bytes: each is decoded again when it is drawn, rendered or written (ResourceBytes).
    agi::EarlyExtraction early(settings->output_path, stop_requested, !settings->source);
    const agi::GameReading reading =
        agi::read_game(game.files(), settings->forced_version, agi::RecordBytes::dropped,
                       extracting ? &early : nullptr);

    agi::print_game_line(output.report(), settings->game_path, game, reading);
    agi::print_faults(output.findings(), game, reading);
    agi::print_summary(output.report(), reading);
    if (settings->check_only) {
        agi::print_readers(output, game, agi::judge_readers(game.files(), reading));
    }
    if (settings->png) {
        if (!write_png_files(*settings, output, game, reading)) {
            return finish(kExitUnusable);
        }
    } else if (settings->sounds) {
        if (!write_sound_files(*settings, output, game, reading)) {
            return finish(kExitUnusable);
        }
    } else if (extracting && !write_output(*settings, output, game, reading, early)) {
        return finish(kExitUnusable);
    }
    output.report() << "Done!\n\n";
    return finish(reading.fault_count() > 0 ? kExitFaultyResources : kExitClean);
}

}  // namespace

#ifdef _WIN32
// Wide arguments: see ProgramArguments.
int wmain(int argc, wchar_t** argv) {
    agi::use_utf8_console();
    const agi::ProgramArguments arguments(argc, argv);
    return run(arguments.count(), arguments.values());
}
#else
int main(int argc, char** argv) {
    return run(argc, argv);
}
#endif
