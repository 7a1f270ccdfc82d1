#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace agi {

// The per-resource settings of an options file ("logic.12.options" beside "logic.12").
struct ResourceOptions {
    // Compression is allowed unless a "compression" line says 0.
    int compression_allowed = 1;
    // How many times a "compression" line gave 0: the pass prints "Compression disabled\n" that
    // many times.
    int disabled_notices = 0;

    bool allows_compression() const { return compression_allowed != 0; }
};

// The longest piece of a line that is taken as one line; longer lines are read in pieces of
// this many characters, each a line of its own.
inline constexpr std::size_t kOptionsPieceLength = 254;

// Reads the lines of an options file's text as it arrives, in pieces of any size: key=value, the
// key compared with "compression" ignoring case, nothing trimmed, the value read like atoi,
// later lines overriding earlier ones.
class ResourceOptionsReader {
public:
    void feed(std::string_view text);
    ResourceOptions finish();

private:
    ResourceOptions options_;
    std::string line_;  // the piece read so far, at most kOptionsPieceLength characters
};

// Editors that save UTF-8 may put these bytes at the start of a file; they are no text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text of a whole options file, a byte order mark at its start passed over.
ResourceOptions parse_resource_options(std::string_view text);

}  // namespace agi
