// The way resunpack writes a file where no file can be made unnamed: beside its name, then renamed
// over it, or not at all.

#include "unpack/output_files.h"

#include <gtest/gtest.h>

#include "support/same_bytes.h"
#include "support/test_support.h"

namespace agi::test {
namespace {

namespace fs = std::filesystem;

bool always_stop() {
    return true;
}

// Over a taken name and at a free one: the file takes its name whole; a stop asked for once its
// bytes are written leaves the name as it was, and no file beside it.
TEST(WriteBesideThenRename, WritesTheWholeFileOrLeavesNothing) {
    const Bytes bytes{0x01, 0x02, 0x03};
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "over a taken name" : "at a free name");
        TempDir dir;
        std::map<std::string, Bytes> before;
        if (taken) {
            write_bytes(dir / "logic.1", Bytes{0xEE});
            before["logic.1"] = {0xEE};
        }
        auto stopped = write_beside_then_rename(dir / "logic.1", bytes, always_stop);
        ASSERT_FALSE(stopped);
        EXPECT_EQ(stopped.error().error, OutputError::stopped);
        EXPECT_EQ(stopped.error().path, dir / "logic.1");
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(dir.path()), before);

        ASSERT_TRUE(write_beside_then_rename(dir / "logic.1", bytes));
        EXPECT_PRED_FORMAT2(test::SameFiles, snapshot_folder(dir.path()),
                            (std::map<std::string, Bytes>{{"logic.1", bytes}}));
    }
}

}  // namespace
}  // namespace agi::test
