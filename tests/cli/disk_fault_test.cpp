// A full disk, for both programs: the largest file a program may write is lowered (see
// run_with_file_size_limit), so that a write past it fails. What was written before stays whole,
// and no file is left behind cut short.

#include <gtest/gtest.h>

#include "support/fault_support.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/same_bytes.h"
#include "support/skips.h"
#include "support/test_resources.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

// Runs under a file-size limit, skipped where prlimit is not installed.
class FileSizeLimit : public ::testing::Test {
protected:
    void SetUp() override {
        AGI_SKIP_ON_WINDOWS(kNoFileSizeLimit);
        if (!find_program("prlimit")) {
            GTEST_SKIP() << "prlimit (util-linux) is not installed";
        }
    }

    // `program` with `args` on the folders of `game`, writing no file past `limit` bytes.
    ProgramResult run(const GameFolders& game, std::uint64_t limit, const fs::path& program,
                      const std::vector<std::string>& args) {
        return game.keeping_inputs([&] { return *run_with_file_size_limit(limit, program, args); });
    }

    // respack with `switches` on the folders of `game`.
    ProgramResult build(const GameFolders& game, std::uint64_t limit,
                        std::vector<std::string> switches = {}) {
        const std::vector<std::string> paths = game.build_paths();
        switches.insert(switches.end(), paths.begin(), paths.end());
        return run(game, limit, kRespack, switches);
    }
};

// Three logics and a picture, the third logic's write failing: the run goes on.
std::string third_logic_fails(const GameFolders& game) {
    return Transcript()
        .pass(kLogic)
        .entry(kLogic, 0)
        .entry(kLogic, 1)
        .entry(kLogic, 2, "Error writing VOL file " + (game.out() / "vol.0").string() + "\n")
        .pass(kPicture, 1)
        .pass(kView)
        .pass(kSound)
        .done();
}

// Two logics fit; the third crosses the limit and is cut away again, so the picture starts where
// the third logic would have.
TEST_F(FileSizeLimit, VolWriteThatFailsLeavesNoPartRecordAndTheRunGoesOn) {
    for (const HeaderVersion version : {HeaderVersion::v2, HeaderVersion::v3}) {
        SCOPED_TRACE(version);
        GameFolders game;
        game.directories(entries_in_vols({0, 0, 0}), entries_in_vols({0}));
        std::vector<Bytes> logics;
        for (int n = 0; n < 3; ++n) {
            logics.push_back(random_bytes(3000, static_cast<std::uint32_t>(20 + n)));
            game.resource(kLogic, n, logics.back());
        }
        const Bytes picture = random_bytes(500, 30);
        game.resource(kPicture, 0, picture);

        const ProgramResult result =
            build(game, 7000,
                  version == HeaderVersion::v3 ? std::vector<std::string>{"-v3"}
                                               : std::vector<std::string>{});
        EXPECT_EQ(result.output, third_logic_fails(game));
        EXPECT_EQ(result.exit_status, 2);
        const Bytes first = stored_record(version, 0, logics[0]);
        const Bytes second = stored_record(version, 0, logics[1]);
        const auto picture_at = static_cast<std::uint32_t>(first.size() + second.size());
        EXPECT_PRED_FORMAT2(
            test::SameBytes, game.built("logDir"),
            concat({entry(0, 0), entry(0, static_cast<std::uint32_t>(first.size())), kEmptyEntry}));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("picDir"), entry(0, picture_at));
        EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"),
                            concat({first, second, stored_record(version, 0, picture)}));
        game.expect_built(version, {{kLogic, 2}});
    }
}

// The same with compressed records and in one-big-VOL mode, where the sizes are the encoder's:
// a first build without a limit tells where the third logic's record would end.
TEST_F(FileSizeLimit, CompressedVolWriteThatFailsLeavesNoPartRecord) {
    const std::vector<std::vector<std::string>> modes{{"-v3", "-c"}, {"-v3", "-c", "-b"}, {"-b"}};
    for (const std::vector<std::string>& switches : modes) {
        const HeaderVersion version = switches[0] == "-v3" ? HeaderVersion::v3 : HeaderVersion::v2;
        SCOPED_TRACE(testing::PrintToString(switches));
        GameFolders game;
        game.directories(entries_in_vols({0, 0, 0}), entries_in_vols({0}));
        for (int n = 0; n < 3; ++n) {
            game.resource(kLogic, n, random_bytes(3000, static_cast<std::uint32_t>(40 + n)));
        }
        Bytes picture = random_bytes(400, 50);
        picture.insert(picture.end(), {0xF0, 0x05, 0xF2, 0x0A, 0xFF});
        game.resource(kPicture, 0, picture);

        ASSERT_EQ(game.build(switches).exit_status, 0);
        const Bytes log_dir = game.built("logDir");
        const Bytes pic_dir = game.built("picDir");
        const auto offset = [](const Bytes& entry) {
            return static_cast<std::uint32_t>(((entry[0] & 0x0F) << 16) | (entry[1] << 8) |
                                              entry[2]);
        };
        const std::uint32_t third = offset(Bytes(log_dir.begin() + 6, log_dir.begin() + 9));
        const std::uint32_t picture_at = offset(pic_dir);
        const std::uintmax_t full_size = fs::file_size(game.out() / "vol.0");

        const ProgramResult result = build(game, picture_at - 1, switches);
        EXPECT_EQ(result.output, third_logic_fails(game));
        EXPECT_EQ(result.exit_status, 2);
        game.expect_built(version, {{kLogic, 2}});
        EXPECT_EQ(fs::file_size(game.out() / "vol.0"), third + (full_size - picture_at));
    }
}

TEST_F(FileSizeLimit, DirectoryWriteThatFailsEndsTheRun) {
    GameFolders game;
    game.directories(entries_in_vols(std::vector<int>(3000, -1)));

    const ProgramResult result = build(game, 1000);
    const std::string message =
        "Error writing new directory file " + (game.out() / "logDir").string() + "\n";
    const std::string start = Transcript().pass(kLogic).text();
    EXPECT_EQ(result.output.substr(0, start.size()), start);
    ASSERT_GE(result.output.size(), message.size());
    EXPECT_EQ(result.output.substr(result.output.size() - message.size()), message);
    EXPECT_EQ(result.exit_status, 1);
    // Nothing of the build is left: no directory file cut short, no staging folder.
    EXPECT_TRUE(fs::is_empty(game.out()));
}

// While extracting: the file whose write fails must not stay behind cut short, where a later
// build would take it for the whole resource.
TEST_F(FileSizeLimit, ExtractedResourceWriteThatFailsLeavesNoPartFile) {
    GameFolders game;
    const Bytes small = random_bytes(100, 8);
    const Bytes small_record = v2_record(0, small);
    game.game_directories(
        concat({entry(0, 0), entry(0, static_cast<std::uint32_t>(small_record.size()))}));
    game.game_file("vol.0", concat({small_record, v2_record(0, random_bytes(3000, 9))}));

    const ProgramResult result =
        run(game, 1000, kResunpack, {game.game().string(), game.unpacked().string()});
    EXPECT_EQ(lines_starting(result.output, "Error"),
              std::vector<std::string>{"Error writing " + (game.unpacked() / "logic.1").string()});
    EXPECT_EQ(result.exit_status, 2);
    const std::map<std::string, Bytes> written = snapshot(game.unpacked());
    EXPECT_EQ(written.count("logic.1"), 0u)
        << "a part of logic.1 stayed behind ("
        << (written.count("logic.1") ? written.at("logic.1").size() : 0) << " bytes)";
    for (const auto& [name, bytes] : written) {
        if (name == "logic.0") {
            EXPECT_PRED_FORMAT2(test::SameBytes, bytes, small);
        }
    }
}

}  // namespace
}  // namespace agi::test
