#include "common/file_io.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace agi {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

FileReadResult read_whole_file(const std::filesystem::path& path, std::size_t max_size) {
    FileReadResult result;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return result;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return result;
    }
    // Read one byte past the limit: that is how a file that is too large shows itself, without
    // trusting a size taken before the read.
    result.bytes.resize(max_size + 1);
    std::size_t count = std::fread(result.bytes.data(), 1, result.bytes.size(), file.get());
    if (std::ferror(file.get())) {
        result.status = ReadStatus::read_error;
        result.bytes.clear();
        return result;
    }
    if (count > max_size) {
        result.status = ReadStatus::too_large;
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(count);
    result.status = ReadStatus::ok;
    return result;
}

}  // namespace agi
