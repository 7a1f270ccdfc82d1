// Builds that end before they are whole: a stop signal while the run waits after a failed
// record, a run killed outright, a standard output whose reader has gone, a full disk. The output
// folder then holds the earlier build byte for byte, or the whole new one: never a mixture, and
// never the staging folder.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#endif

#include <random>

#include "support/fault_support.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/running_program.h"
#include "support/same_bytes.h"
#include "support/skips.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
constexpr const char* kStaging = ".respack-build";
constexpr const char* kLock = ".respack.lock";

// An earlier build in out/ that no build of these tests makes: a version 3 record, a sixth VOL
// file, another game's combined directory, and a note that is no build's.
std::map<std::string, Bytes> make_earlier_build(const GameFolders& game) {
    const std::map<std::string, Bytes> earlier{
        {"logDir", entry(0, 0)},
        {"picDir", {}},
        {"viewDir", {}},
        {"sndDir", {}},
        {"vol.0", v3_stored(0, {0x55})},
        {"vol.5", {0x12, 0x34}},
        {"AADIR", {1, 2, 3}},
        {"notes.txt", {'n'}},
    };
    for (const auto& [name, bytes] : earlier) {
        write_bytes(game.out() / name, bytes);
    }
    return earlier;
}

// logic.0 to logic.3 in VOL 0, logic.1 missing: its record fails and the run waits.
void make_game_with_a_failing_record(const GameFolders& game) {
    game.directories(entries_in_vols({0, 0, 0, 0}));
    for (int number : {0, 2, 3}) {
        game.resource(kLogic, number, random_bytes(40, static_cast<std::uint32_t>(number)));
    }
}

std::string failed_record_message(const GameFolders& game) {
    return "Error opening resource file " + game.resource_file(kLogic, 1).string() + "\n";
}

const char* signal_name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGKILL:
            return "SIGKILL";
    }
    return "another signal";
}
#endif

// Ctrl+C, a kill, a closed terminal while respack waits after a failed record: the staging folder
// goes, the earlier build stays, the lock is released, and the run ends by the signal (a shell
// sees 128 + its number).
TEST(InterruptedBuild, StopSignalDuringTheWaitLeavesTheEarlierBuild) {
#ifdef _WIN32
    GTEST_SKIP() << "a console control event cannot be sent to a program whose standard streams "
                    "are pipes; Ctrl+C under wine is left to a person at a console";
#else
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_name(signal));
        GameFolders game;
        make_game_with_a_failing_record(game);
        const std::map<std::string, Bytes> earlier = make_earlier_build(game);

        RunningProgram respack(kRespack, game.build_paths());
        ASSERT_TRUE(respack.wait_for_output(failed_record_message(game))) << respack.output();
        EXPECT_TRUE(fs::is_directory(game.out() / kStaging));
        respack.send_signal(signal);
        // At once: the wait ends with the signal, with standard input still open.
        EXPECT_TRUE(respack.has_ended(20000)) << "still waiting for Enter";
        const ProgramResult result = respack.finish();
        EXPECT_EQ(respack.ending_signal(), signal) << result.exit_status;
        EXPECT_EQ(result.errors, "");
        EXPECT_PRED_FORMAT2(SameFiles, snapshot_folder(game.out()), earlier);
        EXPECT_FALSE(fs::exists(game.out() / kStaging));
        EXPECT_FALSE(fs::exists(fs::symlink_status(game.out() / kLock)));

        // The lock is free again: the next run builds.
        RunOptions closed_input;
        closed_input.close_input = true;
        EXPECT_EQ(game.build({}, closed_input).exit_status, 2);
        game.expect_built(HeaderVersion::v2, {{kLogic, 1}});
    }
#endif
}

// A run started with SIGINT and SIGHUP ignored (in the background of a script, under nohup)
// leaves them ignored: sent them while it waits after a failed record, it goes on and finishes
// its build.
TEST(InterruptedBuild, SignalsTheRunWasStartedWithIgnoredDoNotStopIt) {
#ifdef _WIN32
    GTEST_SKIP() << "no signals to start a program with ignored on Windows";
#else
    GameFolders game;
    make_game_with_a_failing_record(game);
    make_earlier_build(game);
    std::vector<std::string> args{"-c", "trap '' INT HUP; exec \"$@\"", "sh", kRespack.string()};
    const std::vector<std::string> paths = game.build_paths();
    args.insert(args.end(), paths.begin(), paths.end());
    RunningProgram respack("/bin/sh", args);
    ASSERT_TRUE(respack.wait_for_output(failed_record_message(game))) << respack.output();
    respack.send_signal(SIGINT);
    respack.send_signal(SIGHUP);
    ASSERT_FALSE(respack.has_ended(300)) << "ended by the signal";
    respack.write_input("\n");
    const ProgramResult result = respack.finish();
    EXPECT_EQ(respack.ending_signal(), 0);
    EXPECT_EQ(result.exit_status, 2) << result.output;
    EXPECT_TRUE(result.output.ends_with("Done!\n\n")) << result.output;
    game.expect_built(HeaderVersion::v2, {{kLogic, 1}});
    EXPECT_FALSE(fs::exists(game.out() / kStaging));
#endif
}

// A run killed outright leaves its staging folder; the next run removes it, and only it.
TEST(InterruptedBuild, StagingFolderOfAKilledRunIsRemovedByTheNextRun) {
#ifdef _WIN32
    GTEST_SKIP() << "no SIGKILL on Windows";
#else
    GameFolders game;
    make_game_with_a_failing_record(game);
    const std::map<std::string, Bytes> earlier = make_earlier_build(game);
    {
        RunningProgram respack(kRespack, game.build_paths());
        ASSERT_TRUE(respack.wait_for_output(failed_record_message(game))) << respack.output();
        respack.send_signal(SIGKILL);
        respack.finish();
        EXPECT_EQ(respack.ending_signal(), SIGKILL);
    }
    EXPECT_TRUE(fs::is_directory(game.out() / kStaging));
    std::map<std::string, Bytes> with_staging = earlier;
    for (const auto& [name, bytes] : snapshot_folder(game.out())) {
        // The lock file stays too, unlocked: the system let go of the lock with the process.
        if (name.starts_with(std::string(kStaging) + "/") || name == kLock) {
            with_staging[name] = bytes;
        }
    }
    EXPECT_PRED_FORMAT2(SameFiles, snapshot_folder(game.out()), with_staging);

    RunOptions closed_input;
    closed_input.close_input = true;
    ASSERT_EQ(game.build({}, closed_input).exit_status, 2);
    EXPECT_FALSE(fs::exists(game.out() / kStaging));
    game.expect_built(HeaderVersion::v2, {{kLogic, 1}});
    // The earlier build's vol.5 and AADIR are gone with it; the note stays.
    EXPECT_FALSE(fs::exists(game.out() / "vol.5"));
    EXPECT_FALSE(fs::exists(game.out() / "AADIR"));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(game.out() / "notes.txt"), Bytes{'n'});
#endif
}

// `respack ... | head -c 1`: once head has gone, a write to standard output fails. That is no
// signal that ends the run unseen, and no build is put in place whose messages were lost.
TEST(InterruptedBuild, StandardOutputWhoseReaderHasGoneFailsTheRunAndKeepsTheEarlierBuild) {
#ifdef _WIN32
    GTEST_SKIP() << "no /bin/sh to close a pipe behind its writer";
#else
    GameFolders game;
    // Far more lines than a pipe holds, so that respack still writes after head has gone.
    game.directories(Bytes(3 * 20000, 0xFF));
    const std::map<std::string, Bytes> earlier = make_earlier_build(game);
    const fs::path status_file = game.beside("status");
    std::vector<std::string> args{"-c", "( \"$@\"; echo $? >\"$0\" ) | head -c 1 >/dev/null",
                                  status_file.string(), kRespack.string()};
    const std::vector<std::string> paths = game.build_paths();
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult result = run_program("/bin/sh", args);
    EXPECT_EQ(result.exit_status, 0);
    const Bytes status = read_bytes(status_file);
    EXPECT_EQ(std::string(status.begin(), status.end()), "1\n");
    EXPECT_EQ(result.errors, "respack: cannot write standard output\n");
    EXPECT_PRED_FORMAT2(SameFiles, snapshot_folder(game.out()), earlier);
#endif
}

// Builds stopped at random points, by a signal at one of several waits or by a full disk after a
// random number of bytes: each leaves the earlier build byte for byte, or a whole new one whose
// every used entry points at its record (or is empty where its record failed).
TEST(InterruptedBuild, BuildsStoppedAtRandomPointsLeaveOneWholeBuild) {
#ifdef _WIN32
    GTEST_SKIP() << "neither signals nor file-size limits on Windows";
#else
    std::mt19937 random(20261224);
    constexpr int kLogics = 12;
    int whole_new_builds = 0;
    int kept_earlier_builds = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GameFolders game;
        std::vector<int> vols(kLogics);
        for (int& vol : vols) {
            vol = static_cast<int>(random() % 3);
        }
        // Unused entries after the logics: a directory file large enough for a limit to stop.
        vols.resize(kLogics + 300, -1);
        game.directories(entries_in_vols(vols), entries_in_vols({1, 2}));
        std::vector<int> missing;
        for (int number = 0; number < kLogics; ++number) {
            if (random() % 3 == 0) {
                missing.push_back(number);
            } else {
                game.resource(
                    kLogic, number,
                    random_bytes(100 + random() % 400, static_cast<std::uint32_t>(round)));
            }
        }
        game.resource(kPicture, 0, random_bytes(300, 7));
        game.resource(kPicture, 1, random_bytes(200, 8));
        const std::map<std::string, Bytes> earlier = make_earlier_build(game);
        const bool v3 = round / 2 % 2 == 1;
        const std::vector<std::string> switches =
            v3 ? std::vector<std::string>{"-v3", "-c"} : std::vector<std::string>{};
        const HeaderVersion version = v3 ? HeaderVersion::v3 : HeaderVersion::v2;
        std::vector<std::string> args = switches;
        const std::vector<std::string> paths = game.build_paths();
        args.insert(args.end(), paths.begin(), paths.end());

        if (round % 2 == 0 && !missing.empty()) {
            // A signal at a random wait: the earlier build must stay.
            const std::size_t stop_at = random() % missing.size();
            RunningProgram respack(kRespack, args);
            for (std::size_t wait = 0; wait <= stop_at; ++wait) {
                const std::string message = "Error opening resource file " +
                                            game.resource_file(kLogic, missing[wait]).string() +
                                            "\n";
                ASSERT_TRUE(respack.wait_for_output(message)) << respack.output();
                if (wait < stop_at) {
                    respack.write_input("\n");
                }
            }
            respack.send_signal(v3 ? SIGTERM : SIGINT);
            respack.finish();
            EXPECT_NE(respack.ending_signal(), 0);
            EXPECT_PRED_FORMAT2(SameFiles, snapshot_folder(game.out()), earlier);
            ++kept_earlier_builds;
        } else {
            const std::uint64_t limit = random() % 2500;
            const std::optional<ProgramResult> result =
                run_with_file_size_limit(limit, kRespack, args);
            if (!result) {
                GTEST_SKIP() << "prlimit (util-linux) is not installed";
            }
            if (result->exit_status == 1) {
                EXPECT_PRED_FORMAT2(SameFiles, snapshot_folder(game.out()), earlier);
                ++kept_earlier_builds;
            } else {
                ASSERT_EQ(result->exit_status, 2) << result->output;
                ++whole_new_builds;
                EXPECT_FALSE(fs::exists(game.out() / "vol.5"));
                EXPECT_FALSE(fs::exists(game.out() / "AADIR"));
                // Every record that did not fit is an empty entry; all else is whole.
                const Bytes log_dir = read_bytes(game.out() / "logDir");
                std::set<std::pair<ResourceKind, int> > failed;
                for (int number = 0; number < kLogics; ++number) {
                    if (log_dir.at(static_cast<std::size_t>(3 * number)) == 0xFF) {
                        failed.insert({kLogic, number});
                    }
                }
                const Bytes pic_dir = read_bytes(game.out() / "picDir");
                for (int number = 0; number < 2; ++number) {
                    if (pic_dir.at(static_cast<std::size_t>(3 * number)) == 0xFF) {
                        failed.insert({kPicture, number});
                    }
                }
                game.expect_built(version, failed);
            }
        }
        EXPECT_FALSE(fs::exists(game.out() / kStaging));
        EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(game.out() / "notes.txt"), Bytes{'n'});
    }
    // The rounds stopped builds both ways.
    EXPECT_GT(whole_new_builds, 0);
    EXPECT_GT(kept_earlier_builds, 0);
#endif
}

}  // namespace
}  // namespace agi::test
