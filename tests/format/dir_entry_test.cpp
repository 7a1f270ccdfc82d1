/*
 * Checks the three bytes of a directory entry: four bits of VOL number, then a 20-bit offset, with
 * a first byte of FF kept for empty entries.
 */
#include "format/dir_entry.h"

#include <gtest/gtest.h>

namespace agi {
namespace {

TEST(DirEntry, EncodesVolInHighNibbleAndOffsetMostSignificantFirst) {
    DirEntry entry{1, 900};
    EXPECT_EQ(entry.encode(), (DirEntry::Bytes{0x10, 0x03, 0x84}));
    DirEntry::Bytes bytes{0x2F, 0xAB, 0xCD};
    std::optional<DirEntry> decoded = DirEntry::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->vol, 2);
    EXPECT_EQ(decoded->offset, 0xFABCDu);
}

TEST(DirEntry, FirstByteFFIsEmptyWhateverFollows) {
    DirEntry::Bytes bytes{0xFF, 0x12, 0x34};
    EXPECT_FALSE(DirEntry::decode(bytes));
}

// In VOL 15 an offset from 0xF0000 (15 * 65536) up would give the first byte FF; 0xEFFFF still
// gives FE.
TEST(DirEntry, AddressableExcludesOffsetsThatReadAsEmpty) {
    EXPECT_TRUE(DirEntry::addressable(0, 0));
    EXPECT_TRUE(DirEntry::addressable(14, 0xFFFFF));
    EXPECT_TRUE(DirEntry::addressable(15, 15 * 65536 - 1));
    EXPECT_FALSE(DirEntry::addressable(15, 15 * 65536));
    EXPECT_FALSE(DirEntry::addressable(0, 0x100000));
    EXPECT_FALSE(DirEntry::addressable(16, 0));
}

}  // namespace
}  // namespace agi
