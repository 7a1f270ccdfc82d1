#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "common/result.h"

namespace agi {

enum class FileError {
    cannot_open,   // missing, not a regular file, or refused by the system
    too_large,     // holds more bytes than the reader takes
    read_failed,   // the system reported an error while reading
    write_failed,  // not every byte reached the file (a full disk, a size limit)
    name_taken,    // a file, folder or link of the name to give is already there
};

// An open file, always in binary mode, closed when it goes out of scope. Every file the tools
// open goes through here, so that a path reaches the system unchanged on every platform (wide
// characters on Windows).
class File {
public:
    enum class Mode {
        read,    // a regular file only: a named pipe would wait for a writer that never comes
        write,   // created, or emptied when it exists
        append,  // created when missing; every write goes to the end, unbuffered
        create,  // created, and only when no file or link of that name is there; unbuffered,
                 // so that a file written in one call reaches the system in one write
    };

    static Result<File, FileError> open(const std::filesystem::path& path, Mode mode);

    // A new file in `folder` that has no name until give_name names it, so that a run stopped
    // or killed while writing it leaves nothing behind; closed unnamed, it is gone. Unbuffered,
    // like Mode::create. Only where the system makes such files (Linux, on most file systems):
    // elsewhere cannot_open, and the caller makes a named file instead.
    static Result<File, FileError> create_unnamed(const std::filesystem::path& folder);

    File(File&& other) noexcept
        : file_(other.file_),
          descriptor_(other.descriptor_),
          regular_size_(other.regular_size_),
          read_position_(other.read_position_) {
        other.file_ = nullptr;
        other.descriptor_ = -1;
    }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Reads from the current position to the end. More than `max_size` bytes are refused, not
    // cut. A regular file is read into an area of the size it had on opening, in one read;
    // another is read in growing steps, one byte past the limit at most.
    Result<std::vector<std::uint8_t>, FileError> read_all(std::size_t max_size);

    // Up to bytes.size() bytes from the current position; 0 at the end of the file.
    Result<std::size_t, FileError> read_some(std::span<std::uint8_t> bytes);

    // One call: in append mode one system write, so a record reaches the file whole or fails.
    Result<void, FileError> write_all(std::span<const std::uint8_t> bytes);

    // The pieces one after another, in as few system writes as the system takes (on Linux one
    // for up to 1,024 pieces), so that they reach the file whole or the write fails.
    Result<void, FileError> write_pieces(std::span<const std::span<const std::uint8_t>> pieces);

    // Gives a file of create_unnamed the name `path`, in its folder, when that name is free:
    // name_taken when anything is there already, which stays as it was.
    Result<void, FileError> give_name(const std::filesystem::path& path);

    // The size of the file, from its end.
    Result<std::uint64_t, FileError> size();

    // Flushes and closes; buffered bytes reach the file only here, so a full disk may show
    // itself only now.
    Result<void, FileError> close();

private:
    void close_quietly();

    explicit File(std::FILE* file, std::uint64_t regular_size = kUnknownSize)
        : file_(file), regular_size_(regular_size) {}
    File(int descriptor, std::uint64_t regular_size)
        : descriptor_(descriptor), regular_size_(regular_size) {}

    static constexpr std::uint64_t kUnknownSize = ~std::uint64_t{0};

    std::FILE* file_ = nullptr;
    // Instead of a stream, on systems other than Windows a file opened for reading: it is read
    // straight from the system, and a stream of the C library would only cost its making.
    int descriptor_ = -1;
    // A file opened for reading: its size when it was opened, and how much of it has been read,
    // so that a read that has all of it need not ask the system again only to hear the file
    // has ended. What a file gains while it is open is not read.
    std::uint64_t regular_size_ = kUnknownSize;
    std::uint64_t read_position_ = 0;
};

// The whole of a regular file, refused when it holds more than `max_size` bytes.
Result<std::vector<std::uint8_t>, FileError> read_whole_file(const std::filesystem::path& path,
                                                             std::size_t max_size);

// The whole of a regular file, read into `area`, which holds one byte more than the largest file
// taken: a file that fills it is refused. The area is not cleared first, so one area can serve
// many files without a cost per byte.
Result<std::span<const std::uint8_t>, FileError> read_whole_file_into(
    const std::filesystem::path& path, std::span<std::uint8_t> area);

}  // namespace agi
