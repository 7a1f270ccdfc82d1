#include "common/file.h"

#include <algorithm>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace agi {
namespace {

// Exclusive creation, which fopen's modes cannot ask for everywhere.
std::FILE* create_file(const std::filesystem::path& path) {
#ifdef _WIN32
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (fd >= 0 && file == nullptr) {
        _close(fd);
    }
#else
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (fd >= 0 && file == nullptr) {
        close(fd);
    }
#endif
    return file;
}

std::FILE* open_file(const std::filesystem::path& path, File::Mode mode) {
    if (mode == File::Mode::create) {
        return create_file(path);
    }
#ifdef _WIN32
    const wchar_t* modes[] = {L"rb", L"wb", L"ab"};
    return _wfopen(path.c_str(), modes[static_cast<int>(mode)]);
#else
    const char* modes[] = {"rb", "wb", "ab"};
    return std::fopen(path.c_str(), modes[static_cast<int>(mode)]);
#endif
}

}  // namespace

Result<File, FileError> File::open(const std::filesystem::path& path, Mode mode) {
#ifndef _WIN32
    // Opened without waiting (a named pipe would wait for a writer that never comes), then
    // taken only when it is a regular file, and read without a buffer of the library's.
    if (mode == Mode::read) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status {};
        if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            if (fd >= 0) {
                ::close(fd);
            }
            return Failure{FileError::cannot_open};
        }
        return File(fd, static_cast<std::uint64_t>(status.st_size));
    }
#endif
    std::error_code error;
    if (mode == Mode::read && !std::filesystem::is_regular_file(path, error)) {
        return Failure{FileError::cannot_open};
    }
    std::FILE* file = open_file(path, mode);
    if (file == nullptr) {
        return Failure{FileError::cannot_open};
    }
#ifdef _WIN32
    // The size on opening, so that reading the whole file takes one area of that size.
    if (struct _stat64 status{}; mode == Mode::read && _fstat64(_fileno(file), &status) == 0) {
        return File(file, static_cast<std::uint64_t>(status.st_size));
    }
#endif
    if (mode == Mode::append || mode == Mode::create) {
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    return File(file);
}

#if defined(__linux__) && defined(O_TMPFILE)

Result<File, FileError> File::create_unnamed(const std::filesystem::path& folder) {
    const char* const where = folder.empty() ? "." : folder.c_str();
    const int fd = ::open(where, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (file == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return Failure{FileError::cannot_open};
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    return File(file);
}

Result<void, FileError> File::give_name(const std::filesystem::path& path) {
    const int fd = fileno(file_);
    // Newer kernels link an open file itself for anyone; older ones for privileged processes
    // only, and anyone may link its entry under /proc instead.
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return {};
    }
    if (errno != EEXIST) {
        const std::string entry = "/proc/self/fd/" + std::to_string(fd);
        if (linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return {};
        }
    }
    return Failure{errno == EEXIST ? FileError::name_taken : FileError::write_failed};
}

#else

Result<File, FileError> File::create_unnamed(const std::filesystem::path&) {
    return Failure{FileError::cannot_open};
}

Result<void, FileError> File::give_name(const std::filesystem::path&) {
    return Failure{FileError::write_failed};
}

#endif

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close_quietly();
        file_ = other.file_;
        descriptor_ = other.descriptor_;
        regular_size_ = other.regular_size_;
        read_position_ = other.read_position_;
        other.file_ = nullptr;
        other.descriptor_ = -1;
    }
    return *this;
}

File::~File() {
    close_quietly();
}

void File::close_quietly() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
#ifndef _WIN32
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
#endif
    file_ = nullptr;
    descriptor_ = -1;
}

Result<std::vector<std::uint8_t>, FileError> File::read_all(std::size_t max_size) {
    std::vector<std::uint8_t> bytes;
    if (regular_size_ != kUnknownSize) {
        // The size taken on opening says how much there is: one area of that size and one read,
        // so the memory taken follows what the file holds, not what it may hold.
        const std::uint64_t remaining = regular_size_ - read_position_;
        if (remaining > max_size) {
            return Failure{FileError::too_large};
        }
        bytes.resize(static_cast<std::size_t>(remaining));
        Result<std::size_t, FileError> count = read_some(bytes);
        if (!count) {
            return Failure{count.error()};
        }
        bytes.resize(*count);
        return bytes;
    }
    // A size unknown beforehand: read in growing steps, to one byte past the limit.
    constexpr std::size_t kFirstStep = std::size_t{64} << 10;
    std::size_t filled = 0;
    for (;;) {
        const std::size_t room = std::min(max_size + 1, std::max(kFirstStep, 2 * filled));
        bytes.resize(room);
        Result<std::size_t, FileError> count =
            read_some(std::span<std::uint8_t>(bytes).subspan(filled));
        if (!count) {
            return Failure{count.error()};
        }
        filled += *count;
        if (filled > max_size) {
            return Failure{FileError::too_large};
        }
        if (filled < room) {
            break;
        }
    }
    bytes.resize(filled);
    return bytes;
}

Result<std::size_t, FileError> File::read_some(std::span<std::uint8_t> bytes) {
#ifndef _WIN32
    // Straight from the system: a read that brings the whole of a file as large as it was on
    // opening ends there, one call for most files instead of a second that finds the end.
    if (regular_size_ != kUnknownSize) {
        std::size_t count = 0;
        while (count < bytes.size() && read_position_ < regular_size_) {
            const ssize_t got = ::read(descriptor_, bytes.data() + count, bytes.size() - count);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return Failure{FileError::read_failed};
            }
            if (got == 0) {
                break;
            }
            count += static_cast<std::size_t>(got);
            read_position_ += static_cast<std::uint64_t>(got);
        }
        return count;
    }
#endif
    const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file_);
    if (std::ferror(file_)) {
        return Failure{FileError::read_failed};
    }
    read_position_ += count;
    return count;
}

Result<void, FileError> File::write_all(std::span<const std::uint8_t> bytes) {
    // An empty span may have no data pointer, which fwrite must not be given.
    if (bytes.empty()) {
        return {};
    }
    if (file_ == nullptr) {  // opened for reading
        return Failure{FileError::write_failed};
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        // The stream stays usable for the writes after a failed one, once the caller has
        // cut the file back.
        std::clearerr(file_);
        return Failure{FileError::write_failed};
    }
    return {};
}

Result<void, FileError> File::write_pieces(std::span<const std::span<const std::uint8_t>> pieces) {
#ifndef _WIN32
    // Once the stream holds no bytes of its own, its descriptor is written directly.
    if (file_ != nullptr) {
        if (std::fflush(file_) != 0) {
            std::clearerr(file_);
            return Failure{FileError::write_failed};
        }
        constexpr std::size_t kMostPieces = 1024;  // IOV_MAX on Linux, and at least 16 anywhere
        std::vector<iovec> parts;
        parts.reserve(std::min(pieces.size(), kMostPieces));
        std::size_t next = 0;
        while (next < pieces.size() || !parts.empty()) {
            while (next < pieces.size() && parts.size() < kMostPieces) {
                const std::span<const std::uint8_t> piece = pieces[next++];
                if (!piece.empty()) {
                    // writev takes its pieces through pointers to non-const and only reads them.
                    parts.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
                }
            }
            if (parts.empty()) {
                break;
            }
            const ssize_t wrote =
                ::writev(fileno(file_), parts.data(), static_cast<int>(parts.size()));
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return Failure{FileError::write_failed};
            }
            // What a short write left: the pieces not yet written, the first of them in part.
            auto left = static_cast<std::size_t>(wrote);
            auto part = parts.begin();
            while (part != parts.end() && left >= part->iov_len) {
                left -= part->iov_len;
                ++part;
            }
            parts.erase(parts.begin(), part);
            if (!parts.empty()) {
                parts.front().iov_base = static_cast<std::uint8_t*>(parts.front().iov_base) + left;
                parts.front().iov_len -= left;
            }
        }
        return {};
    }
#endif
    for (const std::span<const std::uint8_t> piece : pieces) {
        if (auto written = write_all(piece); !written) {
            return written;
        }
    }
    return {};
}

Result<std::uint64_t, FileError> File::size() {
#ifndef _WIN32
    if (descriptor_ >= 0) {
        struct stat status {};
        if (fstat(descriptor_, &status) != 0) {
            return Failure{FileError::read_failed};
        }
        return static_cast<std::uint64_t>(status.st_size);
    }
#endif
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        return Failure{FileError::read_failed};
    }
    const long end = std::ftell(file_);
    if (end < 0) {
        return Failure{FileError::read_failed};
    }
    return static_cast<std::uint64_t>(end);
}

Result<void, FileError> File::close() {
#ifndef _WIN32
    if (descriptor_ >= 0) {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0) {
            return Failure{FileError::read_failed};
        }
        return {};
    }
#endif
    std::FILE* file = file_;
    file_ = nullptr;
    if (file == nullptr || std::fclose(file) != 0) {
        return Failure{FileError::write_failed};
    }
    return {};
}

Result<std::vector<std::uint8_t>, FileError> read_whole_file(const std::filesystem::path& path,
                                                             std::size_t max_size) {
    Result<File, FileError> file = File::open(path, File::Mode::read);
    if (!file) {
        return Failure{file.error()};
    }
    return file->read_all(max_size);
}

Result<std::span<const std::uint8_t>, FileError> read_whole_file_into(
    const std::filesystem::path& path, std::span<std::uint8_t> area) {
    Result<File, FileError> file = File::open(path, File::Mode::read);
    if (!file) {
        return Failure{file.error()};
    }
    Result<std::size_t, FileError> count = file->read_some(area);
    if (!count) {
        return Failure{count.error()};
    }
    if (*count == area.size()) {
        return Failure{FileError::too_large};
    }
    return std::span<const std::uint8_t>(area.first(*count));
}

}  // namespace agi
