#include "pack/options_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace agi {
namespace {

TEST(OptionsFile, MissingOrUnreadableFileAllowsCompression) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.options");
    test::write_text(dir / "logic.0.options", "compression=0\n");
    for (const char* name : {"missing.options", "folder.options"}) {
        ResourceOptions options = read_resource_options(dir / name);
        EXPECT_EQ(options.compression_allowed, 1) << name;
        EXPECT_EQ(options.disabled_notices, 0) << name;
    }
    EXPECT_EQ(read_resource_options(dir / "logic.0.options").compression_allowed, 0);
}

}  // namespace
}  // namespace agi
