// resunpack stopped by a signal while it writes an extraction: every file it writes is whole or
// as it was, and no temporary file is left.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/running_program.h"
#include "support/same_bytes.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace agi::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32

TEST(ResunpackStop, ASignalLeavesEveryFileWholeAndNoTemporaryFile) {
    GTEST_SKIP() << "Windows sends no signals: Ctrl+C comes as a console event, which a test "
                    "cannot send to a program without a console";
}

#else

// Sixteen VOL files of sixteen 60,000-byte logics each: about 15 MB to write, so that a signal
// sent when the first file is there comes while the others are written.
constexpr int kVolFiles = 16;
constexpr int kRecordsPerVol = 16;
constexpr std::size_t kResourceSize = 60000;

Bytes resource_bytes(int number) {
    Bytes bytes(kResourceSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::size_t>(number) * 7 + i);
    }
    return bytes;
}

void write_large_game(const GameFolders& folders) {
    Bytes logdir;
    for (int vol = 0; vol < kVolFiles; ++vol) {
        Bytes records;
        for (int record = 0; record < kRecordsPerVol; ++record) {
            const Bytes placed = entry(vol, static_cast<std::uint32_t>(records.size()));
            logdir.insert(logdir.end(), placed.begin(), placed.end());
            const Bytes written = v2_record(static_cast<std::uint8_t>(vol),
                                            resource_bytes(vol * kRecordsPerVol + record));
            records.insert(records.end(), written.begin(), written.end());
        }
        folders.game_file("vol." + std::to_string(vol), records);
    }
    folders.game_directories(logdir);
}

TEST(ResunpackStop, ASignalLeavesEveryFileWholeAndNoTemporaryFile) {
    GameFolders folders;
    write_large_game(folders);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A signal ignored here is ignored by the program too (nohup), which then runs on.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            std::cout << "Signal " << signal << " is ignored by the tests: not sent.\n";
            continue;
        }
        fs::remove_all(folders.unpacked());
        RunningProgram program(kResunpack, {folders.game().string(), folders.unpacked().string()});
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Once the first resource file is in place, the others are still to be written.
        while (!fs::exists(folders.unpacked() / "logic.0") && !program.has_ended(0) &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        program.send_signal(signal);
        const ProgramResult result = program.finish();
        // Ended by the signal, as it would have been without a handler.
        EXPECT_EQ(program.ending_signal(), signal) << result.output;
        EXPECT_EQ(result.output.find("Wrote "), std::string::npos);
        std::size_t whole = 0;
        for (const auto& [name, bytes] : snapshot_folder(folders.unpacked())) {
            if (name.find(".resunpack-") != std::string::npos) {
                ADD_FAILURE() << "a temporary file is left: " << name;
            } else if (name.starts_with("logic.")) {
                EXPECT_PRED_FORMAT2(test::SameBytes, bytes,
                                    resource_bytes(std::stoi(name.substr(6))))
                    << name;
                ++whole;
            }
        }
        // Stopped in the middle: some files written, not all.
        EXPECT_GT(whole, 0u);
        EXPECT_LT(whole, std::size_t{kVolFiles * kRecordsPerVol});
    }
}

#endif

}  // namespace
}  // namespace agi::test
