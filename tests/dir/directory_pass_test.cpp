/*
 * Runs the pass that rebuilds one kind's directory file and the VOL files, with real files in a
 * temporary folder, and checks the returned flags, the console text and the bytes written.
 * PassFixture makes the three folders and catches output and waits; a test then puts its input in
 * place and runs the pass once. In one test a record fails and the pass goes on; in the other two
 * the pass ends as fatal.
 */
#include "dir/directory_pass.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <sstream>

#include "support/test_support.h"

namespace agi {
namespace {

namespace fs = std::filesystem;

// A pass over folders in a temporary directory, printing to a string and counting the waits.
struct PassFixture {
    test::TempDir root;
    BuildSettings settings;
    FileFinder finder;
    std::ostringstream printed;
    int waits = 0;
    // What had been printed when each wait began.
    std::vector<std::string> printed_at_wait;
    // The callback keeps this fixture's address, so a fixture is used where it was built, not
    // copied or moved.
    Console console{printed, [this] {
                        ++waits;
                        printed_at_wait.push_back(printed.str());
                    }};

    PassFixture() {
        settings.resource_path = root / "res";
        settings.dir_path = root / "dir";
        settings.output_path = root / "out";
        fs::create_directory(settings.resource_path);
        fs::create_directory(settings.dir_path);
        fs::create_directory(settings.output_path);
    }
};

TEST(DirectoryPass, WritesOneEntryPerWholeInputEntryAndReportsFailedRecords) {
    PassFixture f;
    f.settings.header_version = 3;
    // logic.0 to VOL 0, logic.1 empty, logic.2 missing, logic.3 to VOL 1; one byte left over.
    test::write_bytes(
        f.settings.dir_path / "logDir",
        test::Bytes{0x00, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x20, 0x00, 0x00, 0x1F, 0xFF, 0xFF, 0x00});
    test::write_bytes(f.settings.resource_path / "logic.0", test::Bytes{0xAA, 0xBB});
    test::write_text(f.settings.resource_path / "logic.1.options", "compression=0\n");
    test::write_text(f.settings.resource_path / "logic.2.options", "compression=0\n");
    test::write_bytes(f.settings.resource_path / "logic.3", test::Bytes{0xCC});

    DirectoryPassResult result =
        run_directory_pass(ResourceKind::logic, f.settings, f.finder, f.console);
    EXPECT_FALSE(result.fatal);
    EXPECT_TRUE(result.record_failed);
    const std::string missing =
        "Error opening resource file " + (f.settings.resource_path / "logic.2").string() + "\n";
    // logic.1.options disables compression too, yet the notice shows once: the options of an empty
    // entry go unreported.
    const std::string before_wait =
        "\nProcessing logics\n\nlogic.0\nlogic.1\nlogic.2\n"
        "Compression disabled\n" +
        missing;
    EXPECT_EQ(f.printed.str(), before_wait + "logic.3\n");
    EXPECT_EQ(f.printed_at_wait, std::vector<std::string>{before_wait});
    // Old offsets are not kept: logic.3 moves from 1F FF FF to 10 00 00, which is VOL 1 at offset
    // 0. The missing logic.2 becomes FF FF FF like an empty entry, and the thirteenth input byte
    // is dropped.
    EXPECT_EQ(
        test::read_bytes(f.settings.output_path / "logDir"),
        (test::Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00}));
    EXPECT_EQ(test::read_bytes(f.settings.output_path / "vol.0"),
              (test::Bytes{0x12, 0x34, 0x00, 0x02, 0x00, 0x02, 0x00, 0xAA, 0xBB}));
    EXPECT_EQ(test::read_bytes(f.settings.output_path / "vol.1"),
              (test::Bytes{0x12, 0x34, 0x01, 0x01, 0x00, 0x01, 0x00, 0xCC}));
}

TEST(DirectoryPass, MissingInputDirectoryFileIsFatalWithoutLineEnd) {
    PassFixture f;
    DirectoryPassResult result =
        run_directory_pass(ResourceKind::sound, f.settings, f.finder, f.console);
    EXPECT_TRUE(result.fatal);
    EXPECT_EQ(f.printed.str(), "\nProcessing sounds\n\nError opening directory file " +
                                   (f.settings.dir_path / "sndDir").string());
    EXPECT_FALSE(fs::exists(f.settings.output_path / "sndDir"));
    EXPECT_EQ(f.waits, 0);
}

// Writing past a file-size limit fails (the signal it raises is ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Lowers the soft limit alone; with the hard limit unchanged, the destructor can raise it
        // again without privileges.
        rlimit limit{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process; ignored, it leaves the write to fail with an error
        // the pass can report.
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        // The limit goes first, so that no write can meet it once the old handler is back.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
};

TEST(DirectoryPass, FailedDirectoryFileWriteIsFatalWithoutLineEnd) {
    PassFixture f;
    // The 40 empty entries need no resource files, and the new directory file of 120 bytes does
    // not fit in the 100 allowed below.
    test::write_bytes(f.settings.dir_path / "viewDir", test::Bytes(3 * 40, 0xFF));
    DirectoryPassResult result;
    {
        // The limit holds for the whole process, so the block lifts it before the checks below
        // run.
        FileSizeLimit limit(100);
        result = run_directory_pass(ResourceKind::view, f.settings, f.finder, f.console);
    }
    EXPECT_TRUE(result.fatal);
    const std::string printed = f.printed.str();
    const std::string message =
        "Error writing new directory file " + (f.settings.output_path / "viewDir").string();
    // A shorter text would make the subtraction below wrap around and substr throw.
    ASSERT_GE(printed.size(), message.size());
    EXPECT_EQ(printed.substr(printed.size() - message.size()), message);
    EXPECT_TRUE(printed.starts_with("\nProcessing views\n\nview.0\n"));
}

}  // namespace
}  // namespace agi
