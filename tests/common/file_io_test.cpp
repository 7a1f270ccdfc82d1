/*
 * Checks that read_whole_file hands back a status together with the bytes, and that its limit is
 * inclusive.
 */
#include "common/file_io.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace agi {
namespace {

TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesMore) {
    test::TempDir dir;
    // Ten and eleven bytes lie on either side of the limit of 10, which shows a size check that is
    // off by one.
    test::write_bytes(dir / "fits", test::Bytes(10, 0xAB));
    test::write_bytes(dir / "too-big", test::Bytes(11, 0xAB));
    test::write_bytes(dir / "empty", {});

    FileReadResult fits = read_whole_file(dir / "fits", 10);
    EXPECT_EQ(fits.status, ReadStatus::ok);
    EXPECT_EQ(fits.bytes, test::Bytes(10, 0xAB));

    EXPECT_EQ(read_whole_file(dir / "too-big", 10).status, ReadStatus::too_large);

    FileReadResult empty = read_whole_file(dir / "empty", 10);
    EXPECT_EQ(empty.status, ReadStatus::ok);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(ReadWholeFile, FolderAndMissingFileCannotBeOpened) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // A folder exists, yet gives the same status as a missing name.
    EXPECT_EQ(read_whole_file(dir / "folder", 10).status, ReadStatus::cannot_open);
    EXPECT_EQ(read_whole_file(dir / "missing", 10).status, ReadStatus::cannot_open);
}

}  // namespace
}  // namespace agi
