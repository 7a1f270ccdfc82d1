// Faults and bad input on the built respack: folders where files belong, missing folders, sizes
// at their limits, a full disk, odd options files, standard input closed. In every case the
// input folders stay as they were, and the output holds whole records or nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/resource_kind.h"
#include "fault_support.h"
#include "format/dir_entry.h"
#include "format/vol_record_header.h"
#include "support/test_support.h"
#include "unpack/game_files.h"
#include "unpack/record_reader.h"

namespace agi {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::find_program;
using test::ProgramResult;
using test::RunOptions;
using test::snapshot;

// The tests start this program as a process of its own and judge it by its output text, its exit
// status and the files it leaves.
const fs::path kRespack = RESPACK_BIN;
constexpr ResourceKind kLogic = ResourceKind::logic;
constexpr ResourceKind kPicture = ResourceKind::picture;
constexpr ResourceKind kView = ResourceKind::view;
constexpr ResourceKind kSound = ResourceKind::sound;

// Bytes that differ from record to record, so that a record read from the wrong place shows.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    // Unsigned arithmetic wraps at 32 bits by design. The seed is spread over the whole word, so
    // that neighbouring seeds such as 20 and 21 start far apart.
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after a few
        // steps. Seed 0 starts with state 1, the first step gives 1103527590, and the first byte
        // is 0xC6.
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

// The records of a VOL file by offset, or nothing when the file does not consist of whole
// records (a cut header, a stored length running past the end, a bad signature).
std::optional<std::map<std::uint32_t, Bytes>> whole_records(const fs::path& vol_file,
                                                            HeaderVersion version) {
    const Bytes bytes = test::read_bytes(vol_file);
    std::map<std::uint32_t, Bytes> records;
    std::size_t position = 0;
    // An empty file gives an empty map, which still counts as whole. Each turn moves on by at
    // least a header, so the loop ends.
    while (position < bytes.size()) {
        std::span<const std::uint8_t> rest(bytes.data() + position, bytes.size() - position);
        std::optional<VolRecordHeader> header = VolRecordHeader::decode(rest, version);
        // A record that ends exactly at the end of the file passes; one byte more and the whole
        // file is rejected, including the records already collected.
        if (!header || header->size() + header->stored_length > rest.size()) {
            return std::nullopt;
        }
        // The key is where the header starts, the same place a directory entry's offset names. The
        // value is the data as stored, which may be compressed, so expect_directory takes only the
        // keys from here and reads the contents through read_record.
        records[static_cast<std::uint32_t>(position)] = Bytes(
            rest.begin() + static_cast<std::ptrdiff_t>(header->size()),
            rest.begin() + static_cast<std::ptrdiff_t>(header->size() + header->stored_length));
        position += header->size() + header->stored_length;
    }
    return records;
}

std::string kind_text(ResourceKind kind) {
    return std::string(kind_name(kind));
}

// What a build prints, assembled pass by pass.
class Transcript {
public:
    // The heading is the kind's name with an s, as in "Processing logics", between blank lines.
    Transcript& pass(ResourceKind kind) {
        text_ += "\nProcessing " + kind_text(kind) + "s\n\n";
        return *this;
    }
    // The number line comes for empty entries too, so a test adds one per directory entry. A
    // message follows on its own line and must bring its line end: entry(kLogic, 2) alone adds
    // "logic.2\n".
    Transcript& entry(ResourceKind kind, int number, const std::string& messages = "") {
        text_ += kind_text(kind) + "." + std::to_string(number) + "\n" + messages;
        return *this;
    }
    // Numbers run from 0 to count - 1, and a count of 0 adds nothing.
    Transcript& entries(ResourceKind kind, int count) {
        for (int number = 0; number < count; ++number) {
            entry(kind, number);
        }
        return *this;
    }
    // Takes text as it is, for the fatal messages, which end the output without a line end.
    Transcript& then(const std::string& text) {
        text_ += text;
        return *this;
    }
    // For runs that reach their end. The stored text stays unchanged, and a run that stops early
    // is compared with text() instead, which lacks the closing line.
    std::string done() const { return text_ + "Done!\n\n"; }
    const std::string& text() const { return text_; }

private:
    std::string text_ = "\nAGI respack\nVersion 1.2\n\n";
};

// The three folders of a build in a temporary folder. The four directory files start empty.
class BuildFolders {
public:
    // The three paths are set before this body runs. Starting with four empty directory files lets
    // a test fill just the kinds it is about, while the other passes print their heading and
    // nothing more.
    BuildFolders() {
        fs::create_directories(res);
        fs::create_directories(dir);
        fs::create_directories(out);
        for (ResourceKind kind : kResourceKinds) {
            set_directory(kind, Bytes{});
        }
    }

    // A directory file of used entries (VOL number in byte 0) and empty ones (-1).
    void set_entries(ResourceKind kind, const std::vector<int>& vols) {
        Bytes bytes;
        for (int vol : vols) {
            // The VOL number sits in the high four bits: 1 gives 0x10. Numbers up to 15 fit, and
            // 15 gives 0xF0, which still differs from the 0xFF of an empty entry. The offset bytes
            // stay 0, since the build works out new offsets.
            const std::uint8_t byte0 = vol < 0 ? 0xFF : static_cast<std::uint8_t>(vol << 4);
            bytes.insert(bytes.end(), {byte0, 0x00, 0x00});
        }
        set_directory(kind, bytes);
    }
    void set_directory(ResourceKind kind, const Bytes& bytes) {
        // Replaces what was there, so set_entries can follow the empty file written by the
        // constructor.
        test::write_bytes(dir / std::string(directory_file_name(kind)), bytes);
    }
    fs::path resource(ResourceKind kind, int number) const {
        // Gives res/logic.0 for logic 0, the name that the error messages repeat after the folder.
        return res / (kind_text(kind) + "." + std::to_string(number));
    }
    void add_resource(ResourceKind kind, int number, const Bytes& bytes) const {
        test::write_bytes(resource(kind, number), bytes);
    }
    void add_options(ResourceKind kind, int number, const std::string& text) const {
        // The ending is joined to the text of the path, because the / operator would make it a
        // file inside logic.0.
        test::write_text(resource(kind, number).string() + ".options", text);
    }
    std::string out_file(const std::string& name) const { return (out / name).string(); }

    // The order is the one respack takes on its command line: resources, directory files, output.
    std::vector<std::string> paths() const { return {res.string(), dir.string(), out.string()}; }

    // Runs respack with `switches` and the three paths (or `args` in their place), checking that
    // it changed neither input folder.
    ProgramResult run(const std::vector<std::string>& switches = {}, const RunOptions& options = {},
                      std::optional<std::vector<std::string>> args = std::nullopt) const {
        std::vector<std::string> all = switches;
        // The substitute replaces the three paths but not the switches. The unchanged-input check
        // still looks at this object's own res and dir, even when the command line names other
        // folders.
        const std::vector<std::string> rest = args ? *args : paths();
        all.insert(all.end(), rest.begin(), rest.end());
        return run_checked(kRespack, all, options);
    }

    // The same through another program (prlimit, timeout) that runs respack.
    ProgramResult run_checked(const fs::path& program, const std::vector<std::string>& args,
                              const RunOptions& options = {}) const {
        // Both snapshots must be taken before the program starts, or a change it makes would be in
        // both sides of the comparison.
        const auto res_before = snapshot(res);
        const auto dir_before = snapshot(dir);
        ProgramResult result = test::run_program(program, args, options);
        // These are EXPECT checks because a fatal ASSERT returns without a value, which a function
        // with a result cannot do. The caller gets its result even when they fail.
        EXPECT_EQ(snapshot(res), res_before) << "the resource folder changed";
        EXPECT_EQ(snapshot(dir), dir_before) << "the dir folder changed";
        return result;
    }

    // Every VOL file in the output is whole records; every new directory entry of a resource
    // that is not in `failed` points at the start of a record that reads back to the resource
    // file's bytes, and the entries of `failed` ones are empty.
    void expect_output(HeaderVersion version,
                       const std::set<std::pair<ResourceKind, int>>& failed = {}) const {
        // A test may build again into the same folder, so bytes kept from an earlier call could be
        // out of date.
        vol_cache_.clear();
        std::map<int, std::map<std::uint32_t, Bytes>> vols;
        std::error_code error;
        // With the error code, an output folder that cannot be listed gives an empty loop instead
        // of an exception.
        for (const fs::directory_entry& file : fs::directory_iterator(out, error)) {
            const std::string name = file.path().filename().string();
            // rfind with position 0 tests for the prefix alone. A folder named vol.0, which one
            // test puts there on purpose, is passed over here.
            if (name.rfind("vol.", 0) != 0 || !file.is_regular_file()) {
                continue;
            }
            std::optional<std::map<std::uint32_t, Bytes>> records =
                whole_records(file.path(), version);
            // A failed ASSERT leaves this function, not the test that called it, so the caller
            // goes on with its next line.
            ASSERT_TRUE(records) << name << " holds a part record";
            // The number is what follows "vol.": vol.12 is filed under 12, the form in which a
            // directory entry names it.
            vols[std::stoi(name.substr(4))] = *records;
        }
        for (ResourceKind kind : kResourceKinds) {
            expect_directory(kind, vols, version, failed);
        }
    }

private:
    // Reads each VOL file once per check, however many entries point into it. The returned
    // reference stays good while others are added, because a std::map does not move its elements,
    // and GameFiles keeps a view of these bytes.
    const Bytes& vol_bytes(int vol) const {
        auto found = vol_cache_.find(vol);
        if (found == vol_cache_.end()) {
            found = vol_cache_.emplace(vol, test::read_bytes(out / ("vol." + std::to_string(vol))))
                        .first;
        }
        return found->second;
    }

    void expect_directory(ResourceKind kind,
                          const std::map<int, std::map<std::uint32_t, Bytes>>& vols,
                          HeaderVersion version,
                          const std::set<std::pair<ResourceKind, int>>& failed) const {
        const fs::path new_file = out / std::string(directory_file_name(kind));
        // A run that ended early has no file for the kind it stopped at or for later ones, so
        // absence is accepted. Tests that care about it check for the file themselves.
        if (!fs::exists(new_file)) {
            return;
        }
        const Bytes input = test::read_bytes(dir / std::string(directory_file_name(kind)));
        const Bytes output = test::read_bytes(new_file);
        // Integer division drops a part entry at the end: 7 input bytes must give 7 / 3 * 3 = 6
        // output bytes.
        ASSERT_EQ(output.size(), input.size() / DirEntry::kSize * DirEntry::kSize)
            << directory_file_name(kind) << " has another number of entries";
        for (std::size_t n = 0; n * DirEntry::kSize < output.size(); ++n) {
            const int number = static_cast<int>(n);
            std::span<const std::uint8_t, DirEntry::kSize> bytes(
                output.data() + n * DirEntry::kSize, DirEntry::kSize);
            std::optional<DirEntry> entry = DirEntry::decode(bytes);
            // Whether an entry is in use is told by byte 0 of the input alone; FF 12 34 is empty
            // despite its other bytes.
            const bool used = input[n * DirEntry::kSize] != 0xFF;
            // A failed resource must lose its entry, since a kept one would point at a record that
            // was not written.
            if (!used || failed.count({kind, number}) != 0) {
                EXPECT_FALSE(entry) << kind_text(kind) << "." << number << " should be empty";
                continue;
            }
            // From here on a failure ends the check of this directory, because the following steps
            // need the entry and its record.
            ASSERT_TRUE(entry) << kind_text(kind) << "." << number << " is empty";
            auto vol = vols.find(entry->vol);
            ASSERT_NE(vol, vols.end()) << kind_text(kind) << "." << number << ": no VOL file";
            // The offset has to be one of the record starts found by whole_records, so an entry
            // that points into the middle of a record is caught even if something readable lies
            // there.
            auto record = vol->second.find(entry->offset);
            ASSERT_NE(record, vol->second.end())
                << kind_text(kind) << "." << number << " points at no record start";
            // Read as an interpreter reads it: decoded when it is stored compressed.
            GameFiles files;
            // Only the VOL file that the entry names is filled in, which is all this one read
            // needs.
            files.vols[static_cast<std::size_t>(entry->vol)] =
                std::span<const std::uint8_t>(vol_bytes(entry->vol));
            const RecordRead read = read_record(files, version, kind, *entry);
            ASSERT_FALSE(read.fault) << kind_text(kind) << "." << number << " does not read back";
            // The comparison is with the resource file as it is now, so a test must not change
            // that file between the build and this check.
            EXPECT_EQ(read.bytes, test::read_bytes(resource(kind, number)))
                << kind_text(kind) << "." << number;
        }
    }

    // This must stay above res, dir and out: members are initialised in the order they are
    // declared, and those three are built from it.
    test::TempDir root_;
    mutable std::map<int, Bytes> vol_cache_;

public:
    // These are constant, so a test that wants another folder passes its path through the last
    // argument of run.
    const fs::path res = root_ / "res";
    const fs::path dir = root_ / "dir";
    const fs::path out = root_ / "out";
};

// ---- Folders and files that are missing, or folders where files belong ------------------------

TEST(RespackFaultTest, ResourceFileThatIsAFolderFailsAloneAndTheRunGoesOn) {
    BuildFolders build;
    build.set_entries(kLogic, {0, 0});
    // A folder takes the name logic.0, so the path exists but cannot be read as a file.
    fs::create_directory(build.resource(kLogic, 0));
    build.add_resource(kLogic, 1, pattern(40, 1));

    const ProgramResult result = build.run();
    const std::string message =
        "Error opening resource file " + build.resource(kLogic, 0).string() + "\n";
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0, message)
                                 .entry(kLogic, 1)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    // In these tests 2 goes with a run that reached its end but lost a record, 1 with a run that
    // stopped early, and 3 with an options file that could not be read.
    EXPECT_EQ(result.exit_status, 2);
    build.expect_output(HeaderVersion::v2, {{kLogic, 0}});
}

// It might forbid compression: the resource is stored as it is, and the status says to look.
TEST(RespackFaultTest, OptionsFileThatIsAFolderIsReportedAndItsResourceStoredAsItIs) {
    BuildFolders build;
    build.set_entries(kView, {0});
    const Bytes view = pattern(100, 2);
    build.add_resource(kView, 0, view);
    const fs::path options = build.resource(kView, 0).string() + ".options";
    fs::create_directory(options);

    // Compression is asked for, so storing the view unchanged can only come from the unreadable
    // options file and not from the mode.
    const ProgramResult result = build.run({"-v3", "-c"});
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .entry(kView, 0,
                                        "Error reading options file " + options.string() +
                                            ": the resource is stored as it is\n")
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 3);
    // The version 3 header by hand: two signature bytes, VOL number 0, then two lengths with the
    // low byte first. Both are 100, because what is stored is as long as the resource.
    Bytes record{0x12, 0x34, 0x00, 100, 0x00, 100, 0x00};
    record.insert(record.end(), view.begin(), view.end());
    EXPECT_EQ(test::read_bytes(build.out / "vol.0"), record);
}

// Two kinds fail here, in the first pass and in the last, to show that a lost resource folder is
// met again record by record and does not stop the run.
TEST(RespackFaultTest, ResourcePathThatIsAFileOrMissingFailsEveryRecord) {
    for (const bool is_file : {true, false}) {
        SCOPED_TRACE(is_file ? "a file" : "missing");
        BuildFolders build;
        build.set_entries(kLogic, {0, -1});
        build.set_entries(kSound, {1});
        // Joined as text, this names a neighbour of the real resource folder inside the same
        // temporary folder.
        const fs::path res = build.res.string() + (is_file ? "-file" : "-missing");
        if (is_file) {
            test::write_text(res, "not a folder");
        }
        const std::string lead = "Error opening resource file " + res.string();
        // The outer braces make the optional and the inner ones the list of three paths.
        const ProgramResult result =
            build.run({}, {}, {{res.string(), build.dir.string(), build.out.string()}});
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .entry(kLogic, 0, lead + "/logic.0\n")
                                     .entry(kLogic, 1)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .entry(kSound, 0, lead + "/sound.0\n")
                                     .done());
        EXPECT_EQ(result.exit_status, 2);
        // Entry 0 is empty because its resource failed, and entry 1 because it was empty in the
        // input: six bytes of 0xFF in all.
        EXPECT_EQ(test::read_bytes(build.out / "logDir"),
                  (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
        EXPECT_EQ(test::read_bytes(build.out / "sndDir"), (Bytes{0xFF, 0xFF, 0xFF}));
        // VOL files 0 and 1 are named by the entries, but neither may be created when no record
        // goes into it.
        EXPECT_FALSE(fs::exists(build.out / "vol.0"));
        EXPECT_FALSE(fs::exists(build.out / "vol.1"));
        // The missing folder must not have been created by the run, and the file in its place must
        // still be there.
        EXPECT_EQ(fs::exists(res), is_file);
        if (is_file) {
            EXPECT_EQ(test::read_bytes(res),
                      (Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));
        }
    }
}

TEST(RespackFaultTest, DirectoryFileThatIsAFolderEndsTheRunAfterTheEarlierPasses) {
    BuildFolders build;
    build.set_entries(kLogic, {0});
    build.add_resource(kLogic, 0, pattern(30, 3));
    // The empty file from the constructor has to go first, or the folder could not take its name.
    fs::remove(build.dir / "picDir");
    fs::create_directory(build.dir / "picDir");

    const ProgramResult result = build.run();
    // The message closes the output, so text() is compared: no "Done!" and no line end after it.
    EXPECT_EQ(result.output,
              Transcript()
                  .pass(kLogic)
                  .entry(kLogic, 0)
                  .pass(kPicture)
                  .then("Error opening directory file " + (build.dir / "picDir").string())
                  .text());
    EXPECT_EQ(result.exit_status, 1);
    // Checks that the logic pass left a whole record and a right entry. The later kinds have no
    // output file and are passed over.
    build.expect_output(HeaderVersion::v2);
    EXPECT_FALSE(fs::exists(build.out / "picDir"));
}

TEST(RespackFaultTest, MissingDirFolderEndsTheRunBeforeAnyRecord) {
    BuildFolders build;
    // The run gets this missing neighbour, while the real dir folder stays as it was made.
    const fs::path dir = build.dir.string() + "-missing";
    const ProgramResult result =
        build.run({}, {}, {{build.res.string(), dir.string(), build.out.string()}});
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .then("Error opening directory file " + (dir / "logDir").string())
                                 .text());
    EXPECT_EQ(result.exit_status, 1);
    // The input is opened before the output is created: not even an empty logDir may be left.
    EXPECT_TRUE(fs::is_empty(build.out));
}

TEST(RespackFaultTest, MissingOutputFolderOrAFileThereIsFatalAndNothingIsCreated) {
    for (const bool is_file : {false, true}) {
        SCOPED_TRACE(is_file ? "a file" : "missing");
        BuildFolders build;
        build.set_entries(kLogic, {0});
        build.add_resource(kLogic, 0, pattern(30, 4));
        const fs::path out = build.out.string() + (is_file ? "-file" : "-missing");
        if (is_file) {
            test::write_text(out, "not a folder");
        }
        const ProgramResult result =
            build.run({}, {}, {{build.res.string(), build.dir.string(), out.string()}});
        // No entry line comes before the message, so the new directory file is opened ahead of the
        // first record and logic 0 is not begun.
        EXPECT_EQ(result.output,
                  Transcript()
                      .pass(kLogic)
                      .then("Error opening new directory file " + (out / "logDir").string())
                      .text());
        EXPECT_EQ(result.exit_status, 1);
        if (is_file) {
            EXPECT_EQ(test::read_bytes(out),
                      (Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'}));
        } else {
            // Respack must not create the output folder itself.
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// Clearing deletes directory files, never folders of their names, empty or not.
TEST(RespackFaultTest, OutputDirectoryFileThatIsAFolderIsFatalAndTheFolderStays) {
    // Both cases matter: the plain remove call of the file system library deletes an empty folder
    // as readily as a file, but fails on one that holds something.
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "holding a file");
        BuildFolders build;
        build.set_entries(kLogic, {0});
        build.add_resource(kLogic, 0, pattern(30, 12));
        fs::create_directory(build.out / "logDir");
        if (!empty) {
            test::write_text(build.out / "logDir" / "keep", "kept");
        }
        const auto before = snapshot(build.out);

        const ProgramResult result = build.run();
        EXPECT_EQ(result.output,
                  Transcript()
                      .pass(kLogic)
                      .then("Error opening new directory file " + build.out_file("logDir"))
                      .text());
        EXPECT_EQ(result.exit_status, 1);
        // Looked at apart from the snapshots, so that the loss of the empty folder shows by
        // itself.
        EXPECT_TRUE(fs::is_directory(build.out / "logDir"));
        EXPECT_EQ(snapshot(build.out), before);
    }
}

// Links left in the output folder that point into the input folders: clearing removes the links
// themselves, so the build writes fresh files and the inputs keep their bytes.
TEST(RespackFaultTest, LinksInTheOutputIntoTheInputsAreRemovedNotFollowed) {
    BuildFolders build;
    build.set_entries(kLogic, {0, 1});
    build.add_resource(kLogic, 0, pattern(30, 14));
    build.add_resource(kLogic, 1, pattern(30, 15));
    // If this link were followed, writing VOL file 0 would overwrite logic 0 in the resource
    // folder. The snapshots in run_checked would show that.
    fs::create_symlink(build.resource(kLogic, 0), build.out / "vol.0");
    // This link leads to a whole folder, so clearing through it would reach every resource. Its
    // name and PICDIR below are in capitals, unlike the names respack writes.
    fs::create_symlink(build.res, build.out / "VOL.1");
    fs::create_symlink(build.dir / "logDir", build.out / "logDir");
    fs::create_symlink(build.dir / "picDir", build.out / "PICDIR");

    const ProgramResult result = build.run({"-v3"});
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entries(kLogic, 2)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 0);
    build.expect_output(HeaderVersion::v3);
    // is_symlink looks at the name itself and does not follow it, so this tells a fresh file from
    // a link that was written through.
    for (const char* name : {"vol.0", "logDir"}) {
        EXPECT_FALSE(fs::is_symlink(build.out / name)) << name;
    }
}

TEST(RespackFaultTest, VolFileThatIsAFolderFailsItsRecordsOnly) {
    // Logics 0 and 2 go to the blocked VOL file and logic 1 to another, so a success lies between
    // two failures.
    BuildFolders build;
    build.set_entries(kLogic, {0, 1, 0});
    for (int n = 0; n < 3; ++n) {
        build.add_resource(kLogic, n, pattern(20, static_cast<std::uint8_t>(10 + n)));
    }
    // Clearing leaves folders alone, so this one stays where VOL file 0 belongs.
    fs::create_directory(build.out / "vol.0");

    const ProgramResult result = build.run();
    const std::string message = "Error opening VOL file " + build.out_file("vol.0") + "\n";
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .entry(kLogic, 0, message)
                                 .entry(kLogic, 1)
                                 .entry(kLogic, 2, message)
                                 .pass(kPicture)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 2);
    // Logic 1 must read back from vol.1. The folder vol.0 is not counted as a VOL file there.
    build.expect_output(HeaderVersion::v2, {{kLogic, 0}, {kLogic, 2}});
    EXPECT_TRUE(fs::is_directory(build.out / "vol.0"));
}

// ---- Sizes at their limits
// -----------------------------------------------------------------------

// With compression the 65,535 bytes, which do not compress, give an LZW stream longer than a
// stored length can tell: the record stores them as they are.
TEST(RespackFaultTest, ResourceOf65536BytesIsRefusedAndOf65535IsStored) {
    const std::vector<std::vector<std::string>> modes{{}, {"-v3"}, {"-v3", "-c"}};
    for (const std::vector<std::string>& switches : modes) {
        const HeaderVersion version = switches.empty() ? HeaderVersion::v2 : HeaderVersion::v3;
        SCOPED_TRACE(switches.size());
        BuildFolders build;
        build.set_entries(kSound, {0, 0});
        // One byte over the largest length a 16-bit field can hold, followed by a resource exactly
        // at that length. The refused one comes first, so its neighbour also shows that the run
        // goes on.
        build.add_resource(kSound, 0, pattern(65536, 5));
        build.add_resource(kSound, 1, pattern(65535, 6));

        const ProgramResult result = build.run(switches);
        const std::string message = "Error resource file " + build.resource(kSound, 0).string() +
                                    " is larger than 65535 bytes\n";
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .entry(kSound, 0, message)
                                     .entry(kSound, 1)
                                     .done());
        EXPECT_EQ(result.exit_status, 2);
        build.expect_output(version, {{kSound, 0}});
        // The file holds one record and nothing of the refused one. In version 3 that is 65535 + 7
        // = 65542 bytes, with or without -c.
        EXPECT_EQ(fs::file_size(build.out / "vol.0"), 65535 + VolRecordHeader::size_for(version));
    }
}

TEST(RespackFaultTest, DirectoryFilesOfAFewBytesKeepTheirWholeEntriesOnly) {
    struct Case {
        std::size_t size;
        int entries;
    };
    // Sizes 0, 1 and 2 hold no whole entry, and 7 holds two entries and one byte over.
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{7, 2}}) {
        SCOPED_TRACE(c.size);
        BuildFolders build;
        // Entry 0 goes to VOL file 1; entry 1 is empty; the seventh byte is a part entry.
        const Bytes entries{0x10, 0x00, 0x00, 0xFF, 0x12, 0x34, 0x20};
        // Cuts the seven bytes to the size of the case, so at 1 or 2 even the entry for view 0 is
        // incomplete.
        build.set_directory(
            kView, Bytes(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(c.size)));
        build.add_resource(kView, 0, pattern(12, 7));
        // There is a resource for the number that the part entry would have, so a run that took
        // byte 0x20 for an entry would find a file to store.
        build.add_resource(kView, 2, pattern(12, 8));

        const ProgramResult result = build.run();
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .entries(kView, c.entries)
                                     .pass(kSound)
                                     .done());
        EXPECT_EQ(result.exit_status, 0);
        // Two entries of three bytes make 6, and the part entry is not copied.
        EXPECT_EQ(fs::file_size(build.out / "viewDir"), static_cast<std::uintmax_t>(c.entries) * 3);
        build.expect_output(HeaderVersion::v2);
        // VOL file 1 comes from the high four bits of 0x10, so it exists only when entry 0 was
        // whole.
        EXPECT_EQ(fs::exists(build.out / "vol.1"), c.entries > 0);
    }
}

TEST(RespackFaultTest, DirectoryOfMoreThan256EntriesKeepsEveryNumber) {
    BuildFolders build;
    std::vector<int> vols(300, -1);
    // These numbers lie on both sides of what fits in one byte. Kept in eight bits, 256 would
    // become 0 and 299 would become 43.
    for (int number : {0, 255, 256, 299}) {
        // Spreads the records: 0 and 255 go to VOL file 0, 256 to VOL file 1 and 299 to VOL file
        // 2.
        vols[static_cast<std::size_t>(number)] = number % 3;
        build.add_resource(kPicture, number, pattern(50, static_cast<std::uint8_t>(number)));
    }
    build.set_entries(kPicture, vols);

    const ProgramResult result = build.run({"-v3"});
    // The 296 empty entries have their lines too, so the transcript lists 300 numbers without a
    // gap.
    EXPECT_EQ(result.output, Transcript()
                                 .pass(kLogic)
                                 .pass(kPicture)
                                 .entries(kPicture, 300)
                                 .pass(kView)
                                 .pass(kSound)
                                 .done());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(fs::file_size(build.out / "picDir"), 900u);
    build.expect_output(HeaderVersion::v3);
}

// ---- Options files with odd text
// ------------------------------------------------------------------

TEST(RespackFaultTest, OptionsFilesWithOddTextAreReadLineByLine) {
    struct Case {
        const char* what;
        std::string text;
        // How often "Compression disabled" is expected: once for each line that turns compression
        // off, even if an earlier line already did.
        int disabled_notices;
    };
    // The reader takes at most 254 characters at a time, and this fills one such piece exactly. A
    // key right after it starts a new piece and counts. With one x fewer the first piece takes the
    // c, and "ompression=0" is no key.
    const std::string piece(254, 'x');
    // Texts with a NUL are given with their length, since the string would otherwise end at the
    // NUL. One literal is split in two because \0 followed directly by 1 would be read as a single
    // octal escape. An empty value after the = disables compression, as 0 does.
    const std::vector<Case> cases{
        {"a long line without =", std::string(100000, 'c'), 0},
        {"a line cut into pieces of 254, the second one a line of its own",
         piece + "compression=0\n", 1},
        {"a piece of 254 ending inside the key", piece.substr(1) + "compression=0\n", 0},
        {"a long value", "compression=0" + std::string(5000, '0') + "\n", 1},
        {"a NUL byte ends the line's text", std::string("compression=1\0junk\n", 19), 0},
        {"a NUL byte before the =", std::string("comp\0ression=0\n", 15), 0},
        {"a NUL byte right after the =",
         std::string("compression=\0"
                     "1\n",
                     15),
         1},
        {"CRLF line ends", "compression=0\r\nCompression=1\r\ncompression=0\r\n", 2},
        {"no line end at the end", "compression=1\ncompression=0", 1},
        {"only a line end", "\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildFolders build;
        build.set_entries(kLogic, {0});
        build.add_resource(kLogic, 0, pattern(64, 9));
        build.add_options(kLogic, 0, c.text);

        // Compression must be switched on for the options to matter.
        const ProgramResult result = build.run({"-v3", "-c"});
        std::string notices;
        for (int i = 0; i < c.disabled_notices; ++i) {
            notices += "Compression disabled\n";
        }
        EXPECT_EQ(result.output, Transcript()
                                     .pass(kLogic)
                                     .entry(kLogic, 0, notices)
                                     .pass(kPicture)
                                     .pass(kView)
                                     .pass(kSound)
                                     .done());
        // Odd text is not an error: unlike an options file that cannot be read, it leaves the
        // status at 0.
        EXPECT_EQ(result.exit_status, 0);
        // A record is there in any case; whether it is compressed is the compression tests' matter.
        EXPECT_TRUE(whole_records(build.out / "vol.0", HeaderVersion::v3));
    }
}

// ---- Standard input closed or at its end
// ------------------------------------------------------------

// A directory file larger than any read buffer, with a failing record first and a good one last:
// the character read after the failure must come from standard input, never from the files the
// pass is reading, and nothing may wait for input that will not come.
TEST(RespackFaultTest, FailedRecordsDoNotWaitWhenStandardInputIsClosedOrAtItsEnd) {
    const std::optional<fs::path> timeout = find_program("timeout");
    if (!timeout) {
        GTEST_SKIP() << "timeout (coreutils) is not installed";
    }
    constexpr int kEntries = 2000;  // 6,000 bytes: more than a read buffer
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "at its end");
        BuildFolders build;
        // Entries 0 and 1 are used but have no resource file, so two failures come one after the
        // other before the long run of empty entries and the good record at the end.
        std::vector<int> vols(kEntries, -1);
        vols[0] = 0;
        vols[1] = 0;
        vols[kEntries - 1] = 0;
        build.set_entries(kLogic, vols);
        build.add_resource(kLogic, kEntries - 1, pattern(10, 11));

        RunOptions options;
        // When standard input is closed its descriptor is free, and POSIX gives the lowest free
        // one to the next file opened. A read meant for the keyboard could then take bytes from
        // the directory file, which would shift the entries after it.
        options.close_input = closed;
        // The limit of 300 seconds is there to end a run that hangs; a normal run is far from it.
        std::vector<std::string> args{"300", kRespack.string()};
        for (const std::string& path : build.paths()) {
            args.push_back(path);
        }
        const ProgramResult result = build.run_checked(*timeout, args, options);

        Transcript expected;
        expected.pass(kLogic);
        for (int number = 0; number < kEntries; ++number) {
            // The two failures are expected in full, and the 1,998 lines after them carry no
            // message.
            const bool missing = number < 2;
            expected.entry(kLogic, number,
                           missing ? "Error opening resource file " +
                                         build.resource(kLogic, number).string() + "\n"
                                   : "");
        }
        EXPECT_EQ(result.exit_status, 2) << "124 means it waited";
        build.expect_output(HeaderVersion::v2, {{kLogic, 0}, {kLogic, 1}});
        // This also sees failures from the first round of the loop, so after one the transcript is
        // not compared in the second round either.
        if (HasFailure()) {
            continue;  // the transcript of 2,000 lines would only repeat the fault
        }
        // Checked last because a run that lost or shifted entries is easier to understand from the
        // status and the files than from this text.
        EXPECT_EQ(result.output, expected.pass(kPicture).pass(kView).pass(kSound).done());
    }
}

// A named pipe where a file belongs would make a plain open wait for a writer that never comes.
TEST(RespackFaultTest, NamedPipeInPlaceOfAFileNeverWaits) {
    const std::optional<fs::path> timeout = find_program("timeout");
    if (!timeout) {
        GTEST_SKIP() << "timeout (coreutils) is not installed";
    }
    struct Case {
        const char* what;
        // The paths depend on the temporary folder, which is made anew for each case, so the table
        // holds functions instead of finished values. Lambdas without captures convert to these
        // pointers.
        fs::path (*pipe_path)(const BuildFolders&);
        int status;
        std::string (*expected)(const BuildFolders&);
    };
    const std::vector<Case> cases{
        {"resource file", [](const BuildFolders& b) { return b.resource(kLogic, 0); }, 2,
         [](const BuildFolders& b) {
             return Transcript()
                 .pass(kLogic)
                 .entry(kLogic, 0,
                        "Error opening resource file " + b.resource(kLogic, 0).string() + "\n")
                 .pass(kPicture)
                 .pass(kView)
                 .pass(kSound)
                 .done();
         }},
        {"options file",
         [](const BuildFolders& b) {
             // Wrapped in fs::path because the lambda must return exactly the type that the
             // pointer names; joining the ending gives a string.
             return fs::path(b.resource(kLogic, 0).string() + ".options");
         },
         3,
         [](const BuildFolders& b) {
             return Transcript()
                 .pass(kLogic)
                 .entry(kLogic, 0,
                        "Error reading options file " + b.resource(kLogic, 0).string() +
                            ".options: the resource is stored as it is\n")
                 .pass(kPicture)
                 .pass(kView)
                 .pass(kSound)
                 .done();
         }},
        {"directory file", [](const BuildFolders& b) { return b.dir / "logDir"; }, 1,
         [](const BuildFolders& b) {
             // A directory file that cannot be opened ends the run, so this text has no further
             // passes.
             return Transcript()
                 .pass(kLogic)
                 .then("Error opening directory file " + (b.dir / "logDir").string())
                 .text();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildFolders build;
        build.set_entries(kLogic, {0});
        build.add_resource(kLogic, 0, pattern(20, 13));
        const fs::path pipe = c.pipe_path(build);
        // mkfifo fails when the name is taken. The resource and the directory file exist at this
        // point and the options file does not, in which case remove does nothing.
        fs::remove(pipe);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);

        // timeout ends a run that still waits after 60 seconds, so a blocked open fails the test
        // instead of hanging it.
        std::vector<std::string> args{"60", kRespack.string()};
        for (const std::string& path : build.paths()) {
            args.push_back(path);
        }
        const ProgramResult result = build.run_checked(*timeout, args);
        EXPECT_EQ(result.exit_status, c.status) << "124 means it waited";
        EXPECT_EQ(result.output, c.expected(build));
    }
}

// ---- A full disk
// ---------------------------------------------------------------------------------

// A full disk: the largest file respack may write is lowered (see run_with_file_size_limit).
class FileSizeLimit : public ::testing::Test {
protected:
    // A skip here keeps the test body from running. The helper run relies on that, as it uses its
    // result without asking whether there is one.
    void SetUp() override {
        if (!find_program("prlimit")) {
            GTEST_SKIP() << "prlimit (util-linux) is not installed";
        }
    }

    ProgramResult run(const BuildFolders& build, std::uint64_t limit,
                      const std::vector<std::string>& switches = {}) {
        std::vector<std::string> args = switches;
        for (const std::string& path : build.paths()) {
            args.push_back(path);
        }
        // The same guard as in run_checked, repeated because this run is started through
        // run_with_file_size_limit.
        const auto res_before = snapshot(build.res);
        const auto dir_before = snapshot(build.dir);
        // The signal argument is left at its default, so the write past the limit returns an error
        // to respack and does not kill it.
        std::optional<ProgramResult> result = test::run_with_file_size_limit(limit, kRespack, args);
        EXPECT_EQ(snapshot(build.res), res_before) << "the resource folder changed";
        EXPECT_EQ(snapshot(build.dir), dir_before) << "the dir folder changed";
        return *result;
    }
};

TEST_F(FileSizeLimit, VolWriteThatFailsLeavesNoPartRecordAndTheRunGoesOn) {
    for (const HeaderVersion version : {HeaderVersion::v2, HeaderVersion::v3}) {
        SCOPED_TRACE(version);
        BuildFolders build;
        // All four resources share VOL file 0, so what happens to the third record decides where
        // the picture lands.
        build.set_entries(kLogic, {0, 0, 0});
        build.set_entries(kPicture, {0});
        for (int n = 0; n < 3; ++n) {
            build.add_resource(kLogic, n, pattern(3000, static_cast<std::uint8_t>(20 + n)));
        }
        build.add_resource(kPicture, 0, pattern(500, 30));
        const std::size_t header = VolRecordHeader::size_for(version);

        // Two logics fit; the third crosses the limit; the picture fits after the second.
        const ProgramResult result =
            run(build, 7000,
                version == HeaderVersion::v3 ? std::vector<std::string>{"-v3"}
                                             : std::vector<std::string>{});
        EXPECT_EQ(result.output,
                  Transcript()
                      .pass(kLogic)
                      .entry(kLogic, 0)
                      .entry(kLogic, 1)
                      .entry(kLogic, 2, "Error writing VOL file " + build.out_file("vol.0") + "\n")
                      .pass(kPicture)
                      .entry(kPicture, 0)
                      .pass(kView)
                      .pass(kSound)
                      .done());
        EXPECT_EQ(result.exit_status, 2);
        // The picture's entry must lead to a whole record that reads back, so this fails if bytes
        // of the third logic were left before it.
        build.expect_output(version, {{kLogic, 2}});
        // Three headers, two logics and the picture: 3 * 7 + 6000 + 500 = 6521 in version 3, with
        // nothing of the third logic.
        EXPECT_EQ(fs::file_size(build.out / "vol.0"), 3 * header + 2 * 3000 + 500);
    }
}

// The same with compressed records and in one-big-VOL mode, where the sizes are the encoder's:
// a first build without a limit tells where the third logic's record would end.
TEST_F(FileSizeLimit, CompressedVolWriteThatFailsLeavesNoPartRecord) {
    const std::vector<std::vector<std::string>> modes{{"-v3", "-c"}, {"-v3", "-c", "-b"}, {"-b"}};
    for (const std::vector<std::string>& switches : modes) {
        // Each list has its version switch first if it has one; -b alone builds version 2.
        const HeaderVersion version = switches[0] == "-v3" ? HeaderVersion::v3 : HeaderVersion::v2;
        SCOPED_TRACE(switches.size() == 1 ? "-b" : switches.size() == 2 ? "-v3 -c" : "-v3 -c -b");
        BuildFolders build;
        build.set_entries(kLogic, {0, 0, 0});
        build.set_entries(kPicture, {0});
        for (int n = 0; n < 3; ++n) {
            build.add_resource(kLogic, n, pattern(3000, static_cast<std::uint8_t>(40 + n)));
        }
        Bytes picture = pattern(400, 50);
        picture.insert(picture.end(), {0xF0, 0x05, 0xF2, 0x0A, 0xFF});
        // The picture has 405 bytes, far fewer than a logic, so it can still fit in the room that
        // the third logic did not.
        build.add_resource(kPicture, 0, picture);

        // The offsets below come from this build, so the test cannot go on if it failed.
        ASSERT_EQ(build.run(switches).exit_status, 0);
        const Bytes log_dir = test::read_bytes(build.out / "logDir");
        const Bytes pic_dir = test::read_bytes(build.out / "picDir");
        const auto offset = [](const Bytes& dir, std::size_t n) {
            // Entry n starts at byte 3 * n. The decoded entry is used unchecked, which needs it to
            // be a used one; the build above ended with status 0.
            return DirEntry::decode(std::span<const std::uint8_t, 3>(dir.data() + 3 * n, 3))
                ->offset;
        };
        const std::uint32_t third = offset(log_dir, 2);
        // The picture was stored right behind the third logic, so its offset is also where that
        // logic's record ended.
        const std::uint32_t picture_at = offset(pic_dir, 0);
        const std::uintmax_t full_size = fs::file_size(build.out / "vol.0");

        // One byte less than the third record needs. The two before it end at its start and still
        // fit. The program and the switches are the same, so the records come out with the same
        // sizes as in the first build.
        const ProgramResult result = run(build, picture_at - 1, switches);
        EXPECT_EQ(result.output,
                  Transcript()
                      .pass(kLogic)
                      .entry(kLogic, 0)
                      .entry(kLogic, 1)
                      .entry(kLogic, 2, "Error writing VOL file " + build.out_file("vol.0") + "\n")
                      .pass(kPicture)
                      .entry(kPicture, 0)
                      .pass(kView)
                      .pass(kSound)
                      .done());
        EXPECT_EQ(result.exit_status, 2);
        build.expect_output(version, {{kLogic, 2}});
        // full_size - picture_at is the length of the picture's record, which now starts where the
        // third logic's would have.
        EXPECT_EQ(fs::file_size(build.out / "vol.0"), third + (full_size - picture_at));
    }
}

TEST_F(FileSizeLimit, DirectoryWriteThatFailsEndsTheRun) {
    BuildFolders build;
    // 3000 entries make a file of 9000 bytes, well past the limit of 1000. They are empty, so no
    // VOL file is written that could fail first.
    build.set_entries(kLogic, std::vector<int>(3000, -1));

    const ProgramResult result = run(build, 1000);
    const std::string message = "Error writing new directory file " + build.out_file("logDir");
    const std::string start = Transcript().pass(kLogic).text();
    // Only the start and the end of the output are compared. How many entry lines come before the
    // failure is left open.
    EXPECT_EQ(result.output.substr(0, start.size()), start);
    // Without this, an output shorter than the message would make the unsigned subtraction below
    // wrap, and substr would throw.
    ASSERT_GE(result.output.size(), message.size());
    EXPECT_EQ(result.output.substr(result.output.size() - message.size()), message);
    // The run must stop within the logic pass and not go on to the next kind, as it does after a
    // failed VOL write.
    EXPECT_EQ(result.output.find("Processing pictures"), std::string::npos);
    EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
}  // namespace agi
