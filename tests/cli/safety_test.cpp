// Runs that must not lose or corrupt anything quietly: two runs into one folder, a run into
// another's staging folder, someone's own folder of the staging folder's name, an extraction into
// the game itself, a file-size limit, standard output that cannot be written, a file of an
// earlier build that cannot be removed or replaced.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "support/fault_support.h"
#include "support/game_bytes.h"
#include "support/program_text.h"
#include "support/running_program.h"
#include "support/same_bytes.h"
#include "support/skips.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

void make_game(const GameFolders& game) {
    game.directories({0x00, 0x00, 0x00}, {}, {}, {});
    game.resource("logic.0", Bytes(3000, 0x41));
}

// The lock a first run holds for its whole run, as that run holds it: an advisory lock on the
// lock file on POSIX systems, the lock file open without sharing on Windows.
class HeldLock {
public:
    explicit HeldLock(const fs::path& file)
#ifdef _WIN32
        : open_(file) {
    }
    bool held() const {
        return open_.is_open();
    }
#else
        : fd_(open(file.c_str(), O_RDWR | O_CREAT, 0644)) {
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool held() const {
        return held_;
    }
#endif
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
#ifdef _WIN32
    UnsharedOpenFile open_;
#else
    int fd_;
    bool held_ = false;
#endif
};

TEST(RespackSafety, SecondRunIntoALockedOutputFolderIsRefusedAndTouchesNothing) {
    GameFolders game;
    make_game(game);
    write_bytes(game.out() / "vol.0", Bytes{1, 2, 3});
    const fs::path lock_file = game.out() / ".respack.lock";
    ProgramResult refused;
    {
        const HeldLock lock(lock_file);
        ASSERT_TRUE(lock.held());
        refused = game.build({"-v3"});
    }
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.output, kBanner + "Error output path " + game.out().string() +
                                  " is in use by another respack run\n");
    EXPECT_PRED_FORMAT2(test::SameBytes, game.built("vol.0"), (Bytes{1, 2, 3}));

    // Once it is let go, a run goes ahead and leaves no lock file behind (the one the test left
    // is taken over and removed).
    const ProgramResult built = game.build({"-v3"});
    EXPECT_EQ(built.exit_status, 0) << built.output;
    EXPECT_FALSE(fs::exists(lock_file));
    EXPECT_EQ(game.built("vol.0").size(), 3007u);
}

// In a folder that several users share, a run of one user finds the lock file of another's run,
// which it may not write: it is a lock all the same, and where it cannot even be read, the run
// is refused rather than going on unlocked. respack runs as nobody; the lock file is root's.
TEST(RespackSafety, LockFileOfAnotherUserIsALockAllTheSame) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no users to run as; a read-only lock file is tested in "
                    "FolderLock.ALockFileThatCannotBeWrittenIsALockAllTheSame";
#else
    const std::optional<fs::path> setpriv = find_program("setpriv");
    if (geteuid() != 0 || !setpriv) {
        GTEST_SKIP() << "needs root and setpriv (util-linux) to run respack as nobody";
    }
    using fs::perms;
    for (const std::string kind : {"held", "free", "unreadable"}) {
        SCOPED_TRACE(kind);
        GameFolders game;
        make_game(game);
        write_bytes(game.out() / "vol.0", Bytes{1, 2, 3});
        const perms readable = perms::owner_all | perms::group_read | perms::group_exec |
                               perms::others_read | perms::others_exec;
        for (const fs::path& folder : {game.res().parent_path(), game.res(), game.dir()}) {
            fs::permissions(folder, readable);
        }
        fs::permissions(game.out(), perms::all);
        const fs::path lock_file = game.out() / ".respack.lock";
        // Root's, mode 0644: held by a run of root's, or left by one that was killed.
        std::optional<HeldLock> lock;
        if (kind == "held") {
            lock.emplace(lock_file);
            ASSERT_TRUE(lock->held());
        } else {
            write_bytes(lock_file, {});
            fs::permissions(lock_file, kind == "free" ? perms::owner_read | perms::owner_write |
                                                            perms::group_read | perms::others_read
                                                      : perms::owner_read | perms::owner_write);
        }
        std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                      kRespack.string()};
        const std::vector<std::string> paths = game.build_paths();
        args.insert(args.end(), paths.begin(), paths.end());
        const std::map<std::string, Bytes> before = snapshot(game.out());
        const ProgramResult result = game.run(*setpriv, args);
        if (kind == "free") {
            EXPECT_EQ(result.exit_status, 0) << result.output;
            EXPECT_EQ(game.built("vol.0").size(), 3005u);
            EXPECT_FALSE(fs::exists(lock_file));
            continue;
        }
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.output,
                  kBanner + (kind == "held" ? "Error output path " + game.out().string() +
                                                  " is in use by another respack run\n"
                                            : "Error lock file " + lock_file.string() +
                                                  " cannot be opened or locked\n"));
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(game.out()), before);
    }
#endif
}

// A folder or a link where the lock file belongs would let the run go on unlocked, and a second
// run interleave with it: the run is refused before anything is touched.
TEST(RespackSafety, LockNameThatIsTakenRefusesTheRun) {
    std::vector<std::string> kinds{"a folder"};
    if (can_make_symlinks()) {
        kinds.insert(kinds.end(), {"a link to a file", "a dangling link"});
    }
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        GameFolders game;
        make_game(game);
        write_bytes(game.out() / "vol.0", Bytes{1, 2, 3});
        const fs::path lock_file = game.out() / ".respack.lock";
        if (kind == "a folder") {
            fs::create_directory(lock_file);
        } else {
            const fs::path target = game.beside("target");
            if (kind == "a link to a file") {
                write_bytes(target, Bytes{4});
            }
            fs::create_symlink(target, lock_file);
        }
        const std::map<std::string, Bytes> before = snapshot(game.out());
        const ProgramResult refused = game.build({"-v3"});
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.output,
                  kBanner + "Error lock file " + lock_file.string() + " is not a regular file\n");
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(game.out()), before);
        EXPECT_FALSE(fs::exists(game.out() / ".respack-build"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(lock_file)));
    }
}

// A second run given the first's staging folder as its output folder, spelled in any way, would
// put its files in place of the first run's staged ones, and the first would then commit a
// mixture: it is refused before it touches anything, and the first run builds as it would.
TEST(RespackSafety, OutputPathThatIsAStagingFolderIsRefused) {
    GameFolders game;
    game.directories(entries_in_vols({0, 0}));
    game.resource("logic.0", Bytes(3000, 0x41));
    RunningProgram first(kRespack, game.build_paths());
    ASSERT_TRUE(first.wait_for_output("Error opening resource file " +
                                      game.resource_file(kLogic, 1).string() + "\n"))
        << first.output();
    const fs::path staging = game.out() / ".respack-build";
    ASSERT_TRUE(fs::is_directory(staging));
    const std::map<std::string, Bytes> staged = snapshot_folder(staging);
    std::vector<fs::path> spellings{staging, staging / "",
                                    game.out() / "x" / ".." / ".respack-build"};
    if (can_make_symlinks()) {
        fs::create_directory_symlink(staging, game.beside("link"));
        spellings.push_back(game.beside("link"));
    }
    for (const fs::path& spelled : spellings) {
        SCOPED_TRACE(spelled.string());
        const ProgramResult refused =
            game.run(kRespack, {"-v3", game.res().string(), game.dir().string(), spelled.string()});
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.output, kBanner + "Error output path " + spelled.string() +
                                      " is a build folder of respack\n");
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(staging), staged);
    }
    first.write_input("\n");
    EXPECT_EQ(first.finish().exit_status, 2);
    game.expect_built(HeaderVersion::v2, {{kLogic, 1}});
    EXPECT_FALSE(fs::exists(staging));
}

// Before each build the staging folder a stopped run left is removed; anything else of its name
// (someone's folder with their notes, a file, a link) is theirs: the run is refused and it stays.
TEST(RespackSafety, StagingNameTakenByWhatNoRunLeftRefusesTheRun) {
    std::vector<std::string> kinds{"a folder with a note", "a file", "a build's folder"};
    if (can_make_symlinks()) {
        kinds.emplace_back("a link to a folder");
    }
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        GameFolders game;
        make_game(game);
        write_bytes(game.out() / "vol.0", Bytes{1, 2, 3});
        const fs::path staging = game.out() / ".respack-build";
        if (kind == "a folder with a note") {
            fs::create_directory(staging);
            write_text(staging / "notes.txt", "mine");
        } else if (kind == "a file") {
            write_text(staging, "mine");
        } else if (kind == "a build's folder") {
            // Build files, and a folder that no build makes.
            fs::create_directories(staging / "old");
            write_text(staging / "vol.0", "v");
            write_text(staging / "old" / "vol.0", "o");
        } else {
            fs::create_directory(game.beside("mine"));
            fs::create_directory_symlink(game.beside("mine"), staging);
        }
        const std::map<std::string, Bytes> before = snapshot_folder(game.out());
        const ProgramResult refused = game.build();
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.output, kBanner + "Error build folder " + staging.string() +
                                      " is not one that respack left\n");
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), before);
        EXPECT_TRUE(fs::exists(fs::symlink_status(staging)));
    }
}

// A file of the earlier build that the system will not let go although the folder's rights
// allow it (the immutable attribute, as a file system that refuses would): the commit fails on
// it, and every file already moved goes back, so that the earlier build is whole.
TEST(RespackSafety, EarlierFileThatTheSystemWillNotReplaceLeavesTheEarlierBuildWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no immutable attribute; a read-only file is refused before the "
                    "build (ReadOnlyFileOfAnEarlierBuildEndsTheRunBeforeAnythingIsWritten)";
#else
    const std::optional<fs::path> chattr = find_program("chattr");
    if (geteuid() != 0 || !chattr) {
        GTEST_SKIP() << "needs root and chattr (e2fsprogs) to make a file immutable";
    }
    GameFolders game;
    make_game(game);
    ASSERT_EQ(game.build().exit_status, 0);
    game.resource("logic.0", Bytes(2000, 0x42));  // the new build differs in vol.0
    const std::map<std::string, Bytes> earlier = snapshot_folder(game.out());
    const fs::path held = game.out() / "sndDir";
    if (run_program(*chattr, {"+i", held.string()}).exit_status != 0) {
        GTEST_SKIP() << "the temporary folder's file system has no immutable attribute";
    }
    const ProgramResult result = game.build();
    run_program(*chattr, {"-i", held.string()});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(lines_starting(result.output, "Error"),
              std::vector<std::string>{"Error removing " + held.string() + " of an earlier build"});
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), earlier);
#endif
}

TEST(RespackSafety, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    AGI_SKIP_ON_WINDOWS(kNoFileSizeLimit);
    GameFolders game;
    make_game(game);
    const auto result = run_with_file_size_limit(
        1000, kRespack, {game.res().string(), game.dir().string(), game.out().string()}, true);
    if (!result) {
        GTEST_SKIP() << "prlimit (util-linux) is not installed";
    }
    EXPECT_EQ(result->exit_status, 2) << "153 means the signal ended it";
    EXPECT_EQ(
        result->output,
        Transcript()
            .pass(kLogic)
            .entry(kLogic, 0, "Error writing VOL file " + (game.out() / "vol.0").string() + "\n")
            .pass(kPicture)
            .pass(kView)
            .pass(kSound)
            .done());
    EXPECT_EQ(fs::file_size(game.out() / "vol.0"), 0u);
}

TEST(RespackSafety, StandardOutputThatCannotBeWrittenIsReportedAndFailsTheRun) {
    AGI_SKIP_ON_WINDOWS("Windows has no device that refuses every write (/dev/full)");
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    GameFolders game;
    make_game(game);
    // An earlier build, of version 3: the version 2 build that follows must not replace it.
    ASSERT_EQ(game.build({"-v3"}).exit_status, 0);
    const std::map<std::string, Bytes> earlier = snapshot_folder(game.out());
    TempDir unpacked;
    for (const auto& [program, args, status] :
         std::vector<std::tuple<fs::path, std::vector<std::string>, int>>{
             {kRespack, {game.res().string(), game.dir().string(), game.out().string()}, 1},
             {kResunpack, {game.out().string(), unpacked.path().string()}, 2},
             {kResunpack, {"-t", game.out().string()}, 2}}) {
        SCOPED_TRACE(program.filename().string() + " " + testing::PrintToString(args));
        std::vector<std::string> shell_args{"-c", "exec \"$@\" >/dev/full", "sh", program.string()};
        shell_args.insert(shell_args.end(), args.begin(), args.end());
        const ProgramResult result = run_program("/bin/sh", shell_args);
        EXPECT_EQ(result.exit_status, status);
        EXPECT_EQ(result.errors, program.filename().string() + ": cannot write standard output\n");
    }
    // Its messages may have told of failed records: that build is not put in place.
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), earlier);
    EXPECT_EQ(game.built("vol.0").size(), 3007u);
}

// An earlier build's file that this user cannot delete: root's vol.0 in a sticky folder that
// anyone may write to, and respack run as nobody.
// (On Windows: ReadOnlyFileOfAnEarlierBuildEndsTheRunBeforeAnythingIsWritten.)
TEST(RespackSafety, EarlierBuildFileThatCannotBeRemovedEndsTheRunBeforeAnythingIsWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no users to run as nor sticky folders";
#else
    const std::optional<fs::path> setpriv = find_program("setpriv");
    if (geteuid() != 0 || !setpriv) {
        GTEST_SKIP() << "needs root and setpriv (util-linux) to run respack as nobody";
    }
    GameFolders game;
    make_game(game);
    write_bytes(game.out() / "vol.0", Bytes{1, 2, 3});
    using fs::perms;
    const perms readable = perms::owner_all | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    for (const fs::path& folder : {game.res().parent_path(), game.res(), game.dir()}) {
        fs::permissions(folder, readable);
    }
    fs::permissions(game.out(), perms::all | perms::sticky_bit);
    std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                  kRespack.string()};
    const std::vector<std::string> paths = game.build_paths();
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult result = game.run(*setpriv, args);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.output, kBanner + "Error removing " + (game.out() / "vol.0").string() +
                                 " of an earlier build\n");
    EXPECT_PRED_FORMAT2(test::SameFiles, snapshot(game.out()),
                        (std::map<std::string, Bytes>{{"vol.0", {1, 2, 3}}}));
#endif
}

// Windows' own way to make a file that cannot be removed: the read-only attribute.
TEST(RespackSafety, ReadOnlyFileOfAnEarlierBuildEndsTheRunBeforeAnythingIsWritten) {
    AGI_SKIP_UNLESS_WINDOWS("the read-only attribute is Windows'; a POSIX mode does not stop root");
#ifdef _WIN32
    GameFolders game;
    make_game(game);
    write_text(game.out() / "vol.0", "old");
    set_read_only(game.out() / "vol.0", true);

    const ProgramResult result = game.build();
    // The attribute goes again, so that the temporary folder can be removed.
    set_read_only(game.out() / "vol.0", false);
    EXPECT_EQ(result.output, kBanner + "Error removing " + (game.out() / "vol.0").string() +
                                 " of an earlier build\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(snapshot(game.out()), (std::map<std::string, Bytes>{{"vol.0", {'o', 'l', 'd'}}}));
#endif
}

TEST(ResunpackSafety, ExtractionIntoTheGameFolderIsRefusedHoweverSpelled) {
    GameFolders game;
    make_game(game);
    ASSERT_EQ(game.build({"-v3", "-gKQ"}).exit_status, 0);
    const auto before = snapshot_folder(game.out());
    // A separator at the end too, as typed or as the system writes it.
    for (const fs::path& spelling : {game.out(), game.out() / ".", game.out() / ".." / "out",
                                     game.out() / "", fs::path(game.out().string() + "/")}) {
        SCOPED_TRACE(spelling.string());
        const ProgramResult result =
            run_program(kResunpack, {game.out().string(), spelling.string()});
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_EQ(result.output, kUnpackBanner + "Error output path " + spelling.string() +
                                     " is the game folder\n");
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(game.out()), before);
    }
}

TEST(ResunpackSafety, HardLinkInTheOutputFolderIsReplacedNotWrittenThrough) {
    GameFolders game;
    make_game(game);
    ASSERT_EQ(game.build({}).exit_status, 0);
    TempDir elsewhere;
    write_bytes(elsewhere / "precious", Bytes{7, 7, 7});
    TempDir out;
    fs::create_hard_link(elsewhere / "precious", out / "logic.0");
    fs::create_hard_link(elsewhere / "precious", out / "logDir");
    const ProgramResult result =
        run_program(kResunpack, {game.out().string(), out.path().string()});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(elsewhere / "precious"), (Bytes{7, 7, 7}));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out / "logic.0"), Bytes(3000, 0x41));
    EXPECT_PRED_FORMAT2(test::SameBytes, read_bytes(out / "logDir"), (Bytes{0x00, 0x00, 0x00}));
    EXPECT_EQ(fs::hard_link_count(out / "logic.0"), 1u);
    // No temporary file is left beside them.
    EXPECT_EQ(snapshot_folder(out.path()).size(), 5u);
}

}  // namespace
}  // namespace agi::test
