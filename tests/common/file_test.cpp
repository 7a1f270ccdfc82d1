/*
 * Checks the File class and read_whole_file against real files in temporary folders. Each test
 * writes its input with test helpers, runs one way of opening, reading, writing or naming, and
 * then compares the bytes on disk or the error returned. Results come back as values that are
 * tested before use, so a failed open ends the test rather than reaching through an empty result.
 * Files that were written are closed before they are read back, so that no byte is still waiting
 * in a buffer.
 */
#include "common/file.h"

#include <array>
#include <map>

#include <gtest/gtest.h>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi {
namespace {

TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesMore) {
    test::TempDir dir;
    // The limit itself is allowed: with a limit of 10, a file of 10 bytes is read whole and one of
    // 11 gives too_large, not its first 10 bytes.
    test::write_bytes(dir / "fits", test::Bytes(10, 0xAB));
    test::write_bytes(dir / "too-big", test::Bytes(11, 0xAB));
    test::write_bytes(dir / "empty", {});

    auto fits = read_whole_file(dir / "fits", 10);
    ASSERT_TRUE(fits);
    EXPECT_PRED_FORMAT2(test::SameBytes, *fits, test::Bytes(10, 0xAB));

    auto too_big = read_whole_file(dir / "too-big", 10);
    ASSERT_FALSE(too_big);
    EXPECT_EQ(too_big.error(), FileError::too_large);

    auto empty = read_whole_file(dir / "empty", 10);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// The area follows the file's size, not the limit: a limit of 1 GiB costs nothing for 10 bytes.
// From a position inside the file, the rest of it is read.
TEST(ReadWholeFile, TakesMemoryForWhatTheFileHoldsNotForTheLimit) {
    test::TempDir dir;
    test::write_bytes(dir / "small", test::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    auto small = read_whole_file(dir / "small", std::size_t{1} << 30);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 10u);
    // The bound leaves room for an area rounded up from 10 bytes, yet is far below the limit of 1
    // GiB.
    EXPECT_LT(small->capacity(), 4096u);

    auto file = File::open(dir / "small", File::Mode::read);
    ASSERT_TRUE(file);
    std::array<std::uint8_t, 3> first{};
    ASSERT_TRUE(file->read_some(first));
    // The limit counts what is still to be read, not the whole file: 3 of the 10 bytes are taken,
    // so a limit of 7 is just enough.
    auto rest = file->read_all(7);
    ASSERT_TRUE(rest);
    EXPECT_PRED_FORMAT2(test::SameBytes, *rest, (test::Bytes{4, 5, 6, 7, 8, 9, 10}));
}

// A file opened for reading has one owner that closes it: moved from one to another it reads on
// where it was, and the owners it was moved from close nothing when they go.
TEST(File, OpenedForReadingMovesWhole) {
    test::TempDir dir;
    test::write_bytes(dir / "resource", test::Bytes{1, 2, 3, 4, 5});
    test::write_bytes(dir / "other", test::Bytes{9});
    // This owner already has a file open when another is moved into it, so the assignment must let
    // go of one file and take on the other.
    auto other = File::open(dir / "other", File::Mode::read);
    ASSERT_TRUE(other);
    {
        auto file = File::open(dir / "resource", File::Mode::read);
        ASSERT_TRUE(file);
        std::array<std::uint8_t, 2> first{};
        ASSERT_TRUE(file->read_some(first));
        // Both ways of moving are used, construction here and assignment next. The two emptied
        // owners then end with the scope, before the last owner reads; if either still closed the
        // file, the reads below would fail.
        File moved = std::move(*file);
        *other = std::move(moved);
    }
    auto rest = other->read_all(10);
    ASSERT_TRUE(rest);
    EXPECT_PRED_FORMAT2(test::SameBytes, *rest, (test::Bytes{3, 4, 5}));
    // The size is that of the whole file, 5, although the position has moved to its end.
    auto size = other->size();
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, 5u);
    EXPECT_TRUE(other->close());
}

TEST(ReadWholeFile, FolderAndMissingFileCannotBeOpened) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // POSIX systems let a folder be opened for reading and fail only at the read, so a folder
    // needs care to give the same error as a missing file.
    for (const char* name : {"folder", "missing"}) {
        auto read = read_whole_file(dir / name, 10);
        ASSERT_FALSE(read) << name;
        EXPECT_EQ(read.error(), FileError::cannot_open) << name;
    }
}

TEST(File, AppendsAtTheEndAndTellsTheSize) {
    test::TempDir dir;
    test::write_bytes(dir / "vol", test::Bytes{1, 2, 3});
    auto file = File::open(dir / "vol", File::Mode::append);
    ASSERT_TRUE(file);
    auto size = file->size();
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, 3u);
    const test::Bytes more{4, 5};
    ASSERT_TRUE(file->write_all(more));
    // Writing nothing succeeds and adds nothing.
    ASSERT_TRUE(file->write_all({}));
    ASSERT_TRUE(file->close());
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "vol"),
                        (test::Bytes{1, 2, 3, 4, 5}));
}

// More pieces than one system write takes, some empty, after bytes a buffered stream still held.
TEST(File, WritesPiecesOneAfterAnother) {
    for (const File::Mode mode : {File::Mode::append, File::Mode::write}) {
        SCOPED_TRACE(mode == File::Mode::append ? "append" : "write");
        test::TempDir dir;
        auto file = File::open(dir / "vol", mode);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write_all(test::Bytes{0xAB}));
        std::vector<test::Bytes> pieces;
        test::Bytes want{0xAB};
        // Piece n has n % 7 bytes, each the low byte of n: piece 7 is empty, piece 8 is one byte
        // 0x08, and piece 258 is six bytes 0x02. A piece lost, repeated or out of order therefore
        // shows in the result.
        for (std::size_t n = 0; n < 2500; ++n) {
            pieces.emplace_back(n % 7, static_cast<std::uint8_t>(n));
            want.insert(want.end(), pieces.back().begin(), pieces.back().end());
        }
        // The spans only point at the bytes, so the pieces must stay alive and unchanged until the
        // write is done.
        const std::vector<std::span<const std::uint8_t>> spans(pieces.begin(), pieces.end());
        ASSERT_TRUE(file->write_pieces(spans));
        ASSERT_TRUE(file->write_pieces({}));
        ASSERT_TRUE(file->close());
        EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "vol"), want);
    }
}

TEST(File, CreatesOnlyWhereNoFileIsThere) {
    test::TempDir dir;
    auto created = File::open(dir / "new", File::Mode::create);
    ASSERT_TRUE(created);
    const test::Bytes bytes{9, 8};
    ASSERT_TRUE(created->write_all(bytes));
    ASSERT_TRUE(created->close());
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "new"), bytes);
    // The name is taken even though its first owner has closed it. The refused open must also
    // leave the bytes alone, neither emptying the file nor adding to it.
    auto again = File::open(dir / "new", File::Mode::create);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), FileError::cannot_open);
    EXPECT_PRED_FORMAT2(test::SameBytes, test::read_bytes(dir / "new"), bytes);
}

// An unnamed file is nowhere in its folder until it is named, and gone when closed unnamed; it
// takes only a free name.
TEST(File, AnUnnamedFileTakesAFreeNameOnlyOnceWhole) {
    test::TempDir dir;
    // The probe finds out whether unnamed files can be made here at all, and also serves as the
    // file that is closed without a name.
    auto probe = File::create_unnamed(dir.path());
    if (!probe) {
        GTEST_SKIP() << "this system or file system makes no unnamed files: resunpack names a "
                        "file beside the one it writes instead (tested by the extraction tests)";
    }
    ASSERT_TRUE(probe->close());
    EXPECT_TRUE(test::snapshot_folder(dir.path()).empty());

    test::write_bytes(dir / "taken", test::Bytes{1});
    auto file = File::create_unnamed(dir.path());
    ASSERT_TRUE(file);
    const test::Bytes bytes{9, 8, 7};
    ASSERT_TRUE(file->write_all(bytes));
    // The one entry is the file written beforehand: the unnamed file does not show even after it
    // has bytes.
    EXPECT_EQ(test::snapshot_folder(dir.path()).size(), 1u);
    // A refused name does not use up the file. It stays open with its bytes and can be given
    // another name, as the next call does.
    auto onto_taken = file->give_name(dir / "taken");
    ASSERT_FALSE(onto_taken);
    EXPECT_EQ(onto_taken.error(), FileError::name_taken);
    ASSERT_TRUE(file->give_name(dir / "new"));
    ASSERT_TRUE(file->close());
    EXPECT_PRED_FORMAT2(test::SameFiles, test::snapshot_folder(dir.path()),
                        (std::map<std::string, test::Bytes>{{"taken", {1}}, {"new", bytes}}));
}

}  // namespace
}  // namespace agi
