#include "pack/directory_pass.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <array>
#include <csignal>
#include <optional>
#include <sstream>

#include "pack/build.h"
#include "support/game_folders.h"
#include "support/same_bytes.h"
#include "support/skips.h"
#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// Prints to a string and notes each failed record with what had been printed before it. Asks
// to stop once `stop_after_entries` entries have been told.
class RecordingConsole : public BuildConsole {
public:
    void pass_started(ResourceKind kind) override {
        printed << "\nProcessing " << kind_name(kind) << "s\n\n";
    }
    void entry(ResourceKind kind, std::size_t number) override {
        printed << kind_name(kind) << '.' << number << '\n';
        ++entries;
    }
    void compression_disabled() override { printed << "Compression disabled\n"; }
    bool told_whole() override { return whole; }
    bool stop_requested() override { return entries >= stop_after_entries; }
    void record_failed(const BuildFailure& failure) override {
        failures.push_back(failure);
        printed_at_failure.push_back(printed.str());
    }
    void warn(const BuildFailure& failure) override { warnings.push_back(failure); }
    void diagnostic(const Diagnostic& diagnostic) override { printed << diagnostic.line() << '\n'; }

    std::ostringstream printed;
    std::vector<BuildFailure> failures;
    std::vector<std::string> printed_at_failure;
    std::vector<BuildFailure> warnings;
    std::size_t entries = 0;
    // The largest value, which no test reaches, so by default no stop is requested.
    std::size_t stop_after_entries = ~std::size_t{0};
    bool whole = true;
};

// The folders of a build, and the settings of one over them.
struct BuildFixture {
    // Declared first, so it is built before the members that follow and destroyed after them; the
    // constructor takes its paths from it.
    test::GameFolders folders;
    BuildSettings settings;
    FileFinder finder;
    RecordingConsole console;

    BuildFixture() {
        settings.resource_path = folders.res();
        settings.dir_path = folders.dir();
        settings.output_path = folders.out();
    }

    // All four directory files, empty but the logic one.
    void directories(const test::Bytes& log) const { folders.directories(log); }
};

// An entry is three bytes: the high nibble of the first is the volume, the other 20 bits the
// offset, and a first byte of FF marks it empty. The 13 input bytes hold four whole entries, so 12
// bytes come out and the last byte is dropped. The old offset is not carried over: logic.3 comes
// in as 1F FF FF and goes out as 10 00 00, the start of the new vol.1.
TEST(DirectoryPass, OneNewEntryPerWholeInputEntryAndFailedRecordsLeftEmpty) {
    BuildFixture f;
    f.settings.version = HeaderVersion::v3;
    // logic.0 to VOL 0, logic.1 empty, logic.2 missing, logic.3 to VOL 1; one byte left over.
    const test::Bytes directory{0x00, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x20,
                                0x00, 0x00, 0x1F, 0xFF, 0xFF, 0x00};
    test::write_bytes(f.settings.resource_path / "logic.0", test::Bytes{0xAA, 0xBB});
    // logic.1 has options that would print a notice if they were read, which is how the test sees
    // that an empty entry skips them.
    test::write_text(f.settings.resource_path / "logic.1.options", "compression=0\n");
    test::write_text(f.settings.resource_path / "logic.2.options", "compression=0\n");
    test::write_bytes(f.settings.resource_path / "logic.3", test::Bytes{0xCC});

    ResourcePacker packer(f.settings, "", f.settings.output_path);
    PassOutcome pass =
        DirectoryPass(ResourceKind::logic, f.settings, f.finder, packer, f.console).run(directory);
    EXPECT_TRUE(pass.record_failed);
    // The failed logic.2 becomes FF FF FF and keeps its place, so logic.3 stays the fourth entry;
    // leaving it out would renumber the resources after it.
    EXPECT_PRED_FORMAT2(
        test::SameBytes, pass.entries,
        (test::Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00}));
    // The options of an empty entry are not read; those of a missing resource are.
    const std::string before_failure = "logic.0\nlogic.1\nlogic.2\nCompression disabled\n";
    EXPECT_EQ(f.console.printed.str(), before_failure + "logic.3\n");
    ASSERT_EQ(f.console.failures.size(), 1u);
    EXPECT_EQ(f.console.failures[0].error, BuildError::resource_unreadable);
    EXPECT_EQ(f.console.failures[0].path, f.settings.resource_path / "logic.2");
    EXPECT_EQ(f.console.printed_at_failure, std::vector<std::string>{before_failure});
    // A version 3 header is seven bytes: 12 34, the volume, then the resource length and the
    // stored length, low byte first. Uncompressed, both are 2 here.
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(f.settings.output_path / "vol.0"),
                        (test::Bytes{0x12, 0x34, 0x00, 0x02, 0x00, 0x02, 0x00, 0xAA, 0xBB}));
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(f.settings.output_path / "vol.1"),
                        (test::Bytes{0x12, 0x34, 0x01, 0x01, 0x00, 0x01, 0x00, 0xCC}));
}

// Sounds are the last pass, yet their missing directory file stops the build with nothing printed:
// the directory files are opened before the first pass begins.
TEST(Build, MissingInputDirectoryFileEndsTheBuildBeforeAnything) {
    BuildFixture f;
    f.directories({0xFF, 0xFF, 0xFF});
    fs::remove(f.settings.dir_path / "sndDir");
    auto build = run_build(f.settings, f.console);
    ASSERT_FALSE(build);
    EXPECT_EQ(build.error().error, BuildError::directory_unopenable);
    EXPECT_EQ(build.error().path, f.settings.dir_path / "sndDir");
    EXPECT_EQ(f.console.printed.str(), "");
    EXPECT_TRUE(fs::is_empty(f.settings.output_path));
}

// With the output folder gone the staging folder inside it cannot be made. logic.0 is present and
// its entry valid, so neither can be the cause, and the empty console shows that staging comes
// before the first pass.
TEST(Build, OutputFolderThatCannotTakeTheBuildEndsItBeforeAnyRecord) {
    BuildFixture f;
    f.directories({0x00, 0x00, 0x00});
    test::write_bytes(f.settings.resource_path / "logic.0", test::Bytes{1});
    fs::remove(f.settings.output_path);
    auto build = run_build(f.settings, f.console);
    ASSERT_FALSE(build);
    EXPECT_EQ(build.error().error, BuildError::staging_unmakeable);
    EXPECT_EQ(build.error().path, f.settings.output_path / ".respack-build");
    EXPECT_EQ(f.console.printed.str(), "");
}

// A stop between two records, or messages that did not reach the user: the earlier build stays
// as it was, and nothing of the new one is left.
TEST(Build, StoppedOrUnheardBuildLeavesTheEarlierBuild) {
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "messages lost");
        BuildFixture f;
        // Two entries, both for volume 0. Had this build been committed, it would have replaced
        // vol.0 and removed vol.4, so the two old files show that neither happened.
        f.directories({0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        test::write_bytes(f.settings.resource_path / "logic.0", test::Bytes{1});
        test::write_bytes(f.settings.resource_path / "logic.1", test::Bytes{2});
        test::write_bytes(f.settings.output_path / "vol.0", test::Bytes{9});
        test::write_bytes(f.settings.output_path / "vol.4", test::Bytes{8});
        if (stopped) {
            f.console.stop_after_entries = 1;
        } else {
            f.console.whole = false;
        }
        auto build = run_build(f.settings, f.console);
        ASSERT_FALSE(build);
        EXPECT_EQ(build.error().error, stopped ? BuildError::stopped : BuildError::messages_lost);
        EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(f.settings.output_path),
                            (std::map<std::string, test::Bytes>{{"vol.0", {9}}, {"vol.4", {8}}}));
        EXPECT_FALSE(fs::exists(f.settings.output_path / ".respack-build"));
    }
}

#ifndef _WIN32
// Writing past a file-size limit fails (the signal it raises is ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Lowers the soft limit and leaves the hard one alone, since an unprivileged process could
        // not raise that again in the destructor.
        rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
        // code under test can report.
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    // A copy would put the saved limit and handler back a second time, perhaps while another limit
    // is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
};
#endif

TEST(Build, FailedDirectoryFileWriteEndsTheBuild) {
#ifdef _WIN32
    GTEST_SKIP() << test::kNoFileSizeLimit;
#else
    BuildFixture f;
    // 40 empty entries need no record, so the first write to pass the limit of 100 is the new
    // 120-byte logDir.
    f.directories(test::Bytes(3 * 40, 0xFF));
    // Starts as a success, so the failure checked below must come from run_build. It is declared
    // outside the block because the limit holds for the whole process and has to be lifted before
    // the checks.
    Result<BuildOutcome, BuildFailure> build = BuildOutcome{};
    {
        FileSizeLimit limit(100);
        build = run_build(f.settings, f.console);
    }
    ASSERT_FALSE(build);
    EXPECT_EQ(build.error().error, BuildError::new_directory_write_failed);
    EXPECT_EQ(build.error().path, f.settings.output_path / "logDir");
    // The last pass had begun, so the directory files are written after the passes and not between
    // them.
    EXPECT_TRUE(f.console.printed.str().ends_with("\nProcessing sounds\n\n"));
    EXPECT_TRUE(fs::is_empty(f.settings.output_path));
#endif
}

// logic.1's record passes a file-size limit when the gathered records are written: the console
// hears of it at its own entry, before anything after it, and the entries after it are packed
// again, logic.3 taking its place.
TEST(DirectoryPass, AFailedWriteIsToldAtItsEntryAndTheEntriesAfterItArePackedAgain) {
#ifdef _WIN32
    GTEST_SKIP() << test::kNoFileSizeLimit;
#else
    BuildFixture f;
    const test::Bytes directory{0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<test::Bytes> logics{test::Bytes(30, 1), test::Bytes(80, 2),
                                          test::Bytes(10, 3), test::Bytes(20, 4)};
    for (std::size_t n = 0; n < logics.size(); ++n) {
        test::write_bytes(f.settings.resource_path / ("logic." + std::to_string(n)), logics[n]);
    }
    const auto record = [&](int vol, std::size_t n) {
        test::Bytes bytes{0x12, 0x34, static_cast<std::uint8_t>(vol),
                          static_cast<std::uint8_t>(logics[n].size()), 0x00};
        bytes.insert(bytes.end(), logics[n].begin(), logics[n].end());
        return bytes;
    };
    ResourcePacker packer(f.settings, "", f.settings.output_path);
    PassOutcome pass;
    {
        FileSizeLimit limit(100);
        pass = DirectoryPass(ResourceKind::logic, f.settings, f.finder, packer, f.console)
                   .run(directory);
    }
    EXPECT_TRUE(pass.record_failed);
    EXPECT_PRED_FORMAT2(
        test::SameBytes, pass.entries,
        (test::Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x00, 0x00, 35}));
    ASSERT_EQ(f.console.failures.size(), 1u);
    EXPECT_EQ(f.console.failures[0].error, BuildError::vol_write_failed);
    EXPECT_EQ(f.console.failures[0].path, f.settings.output_path / "vol.0");
    EXPECT_EQ(f.console.printed_at_failure, std::vector<std::string>{"logic.0\nlogic.1\n"});
    EXPECT_EQ(f.console.printed.str(), "logic.0\nlogic.1\nlogic.2\nlogic.3\n");
    test::Bytes vol_0 = record(0, 0);
    const test::Bytes fourth = record(0, 3);
    vol_0.insert(vol_0.end(), fourth.begin(), fourth.end());
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(f.settings.output_path / "vol.0"), vol_0);
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(f.settings.output_path / "vol.1"),
                        record(1, 2));
#endif
}

// More records than one write takes, in turn for VOL files 0 and 1: they reach their files in
// order, and with a file-size limit that the sixth record of each file passes (in the second
// write: logic.10 fails there, and logic.11, packed again, on its own), only those are missing.
TEST(DirectoryPass, RecordsOfManyWritesReachTheirFilesInOrder) {
    constexpr std::size_t kLogics = 12;
    constexpr std::size_t kLength = 60000;
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "file-size limit" : "no limit");
#ifdef _WIN32
        if (limited) {
            continue;  // no file-size limit there
        }
#endif
        BuildFixture f;
        test::Bytes directory;
        for (std::size_t n = 0; n < kLogics; ++n) {
            directory.insert(directory.end(), {static_cast<std::uint8_t>(n % 2 << 4), 0x00, 0x00});
            test::write_bytes(f.settings.resource_path / ("logic." + std::to_string(n)),
                              test::Bytes(kLength, static_cast<std::uint8_t>(n)));
        }
        ResourcePacker packer(f.settings, "", f.settings.output_path);
        PassOutcome pass;
        {
#ifndef _WIN32
            std::optional<FileSizeLimit> limit;
            if (limited) {
                limit.emplace(5 * (kLength + 5) + 100);  // five records and a part
            }
#endif
            pass = DirectoryPass(ResourceKind::logic, f.settings, f.finder, packer, f.console)
                       .run(directory);
        }
        EXPECT_EQ(pass.record_failed, limited);
        std::array<test::Bytes, 2> vols;
        test::Bytes entries;
        for (std::size_t n = 0; n < kLogics; ++n) {
            test::Bytes& vol = vols[n % 2];
            if (limited && n >= 10) {
                entries.insert(entries.end(), {0xFF, 0xFF, 0xFF});
                continue;
            }
            const DirEntry::Bytes entry =
                DirEntry{static_cast<int>(n % 2), static_cast<std::uint32_t>(vol.size())}.encode();
            entries.insert(entries.end(), entry.begin(), entry.end());
            vol.insert(vol.end(), {0x12, 0x34, static_cast<std::uint8_t>(n % 2), 0x60, 0xEA});
            vol.insert(vol.end(), kLength, static_cast<std::uint8_t>(n));
        }
        EXPECT_PRED_FORMAT2(test::SameBytes, pass.entries, entries);
        for (std::size_t vol = 0; vol < 2; ++vol) {
            EXPECT_PRED_FORMAT2(
                test::SameBytes,
                test::read_bytes(f.settings.output_path / ("vol." + std::to_string(vol))),
                vols[vol]);
        }
        EXPECT_EQ(f.console.failures.size(), limited ? 2u : 0u);
    }
}

TEST(VolWriter, GatheredRecordsFollowOneAnotherAndReachTheirFilesTogether) {
    test::TempDir out;
    VolWriter vols(out.path(), out.path(), "");
    const test::Bytes first(30, 1);
    const test::Bytes second(20, 2);
    const test::Bytes third(40, 3);
    auto place = vols.append(2, first);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->vol, 2);
    EXPECT_EQ(place->offset, 0u);
    ASSERT_TRUE(vols.append(3, second));
    place = vols.append(2, third);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->offset, 30u);
    EXPECT_EQ(vols.size(2), 70u);
    EXPECT_FALSE(vols.gathered_enough());
    EXPECT_EQ(fs::file_size(out / "vol.2"), 0u);  // nothing written yet
    EXPECT_FALSE(vols.write_gathered());
    test::Bytes both = first;
    both.insert(both.end(), third.begin(), third.end());
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(out / "vol.2"), both);
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(out / "vol.3"), second);
}

// Records gathered in turn for VOL files 2 and 3, one of them too long for a file-size limit:
// it and every record gathered after it are cut off, whichever file was written first, and the
// next record takes the first place given up.
TEST(VolWriter, AFailedRecordIsCutOffWithEveryRecordGatheredAfterIt) {
#ifdef _WIN32
    GTEST_SKIP() << test::kNoFileSizeLimit;
#else
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::size_t> > records;  // VOL file and length, in turn
        std::size_t unwritten;
        std::uint64_t vol_2_keeps;
        std::uint64_t vol_3_keeps;
    };
    const std::vector<Case> cases{
        // VOL file 2 is written first: its failure keeps record 3 out of VOL file 3.
        {"failure in the file written first",
         {{3, 20}, {2, 30}, {2, 200}, {3, 40}, {2, 10}},
         2,
         30,
         20},
        // VOL file 3 is written last: VOL file 2 already holds record 2, and loses it again.
        {"failure in the file written last", {{2, 30}, {3, 200}, {2, 40}}, 1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir out;
        VolWriter vols(out.path(), out.path(), "");
        std::vector<test::Bytes> records;
        for (const auto& [vol, length] : c.records) {
            records.emplace_back(length, static_cast<std::uint8_t>(records.size() + 1));
            ASSERT_TRUE(vols.append(vol, records.back()));
        }
        std::optional<UnwrittenRecord> unwritten;
        {
            FileSizeLimit limit(100);
            unwritten = vols.write_gathered();
        }
        ASSERT_TRUE(unwritten);
        EXPECT_EQ(unwritten->record, c.unwritten);
        EXPECT_EQ(unwritten->vol, c.records[c.unwritten].first);
        EXPECT_EQ(fs::file_size(out / "vol.2"), c.vol_2_keeps);
        EXPECT_EQ(fs::file_size(out / "vol.3"), c.vol_3_keeps);
        EXPECT_EQ(vols.size(2), c.vol_2_keeps);
        EXPECT_EQ(vols.size(3), c.vol_3_keeps);
        // What was kept is whole: the records before the failed one, in their order.
        for (const int vol : {2, 3}) {
            test::Bytes kept;
            for (std::size_t i = 0; i < c.unwritten; ++i) {
                if (c.records[i].first == vol) {
                    kept.insert(kept.end(), records[i].begin(), records[i].end());
                }
            }
            EXPECT_PRED_FORMAT2(test::SameBytes,
                                test::read_bytes(out / ("vol." + std::to_string(vol))), kept);
        }
        const auto place = vols.append(2, test::Bytes{0xEE});
        ASSERT_TRUE(place);
        EXPECT_EQ(place->offset, c.vol_2_keeps);
        EXPECT_FALSE(vols.write_gathered());
        EXPECT_EQ(fs::file_size(out / "vol.2"), c.vol_2_keeps + 1);
    }
#endif
}

// The second attempt makes sure that a failed open leaves nothing behind in the writer that would
// let a later append seem to succeed. With a prefix the file name is in capitals, KQVOL.0 instead
// of vol.0.
TEST(VolWriter, AFolderInPlaceOfTheVolFileCannotBeOpenedEveryTime) {
    test::TempDir out;
    fs::create_directory(out / "KQVOL.0");
    VolWriter vols(out.path(), out.path(), "KQ");
    EXPECT_EQ(vols.path(0), out / "KQVOL.0");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        auto place = vols.append(0, test::Bytes{1});
        ASSERT_FALSE(place);
        EXPECT_EQ(place.error(), VolError::cannot_open);
    }
}

TEST(VolWriter, NoRecordWhereNoEntryCouldPointAtIt) {
    test::TempDir out;
    // VOL 15 from 15 x 65,536 on would give an entry the empty mark FF.
    test::write_bytes(out / "vol.15", {});
    // 15 x 65,536 is 0xF0000. A record appended there would have F as the high digit of its
    // offset, and with volume F the entry would begin with FF.
    fs::resize_file(out / "vol.15", 15 * 65536);
    VolWriter vols(out.path(), out.path(), "");
    auto place = vols.append(15, test::Bytes{1});
    ASSERT_FALSE(place);
    EXPECT_EQ(place.error(), VolError::full);
    EXPECT_EQ(fs::file_size(out / "vol.15"), 15u * 65536);
}

}  // namespace
}  // namespace agi
