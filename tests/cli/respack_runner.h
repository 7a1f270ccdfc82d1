#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace agi::test {

inline const std::filesystem::path kRespack = RESPACK_BIN;

inline const std::string kBanner = "\nAGI respack\nVersion 1.2\n\n";
inline const std::string kUsage =
    "Usage   : respack [options] resource-path dir-path output-path\n"
    "Options : -v3   Write version 3 resource headers\n"
    "          -c\tCompress resources (v3 only)\n"
    "          -b    Build one big vol file\n";

// A game to build, in a temporary folder: res/, dir/ and out/.
class GameFolder {
public:
    GameFolder() {
        std::filesystem::create_directory(res());
        std::filesystem::create_directory(dir());
        std::filesystem::create_directory(out());
    }

    std::filesystem::path res() const { return root_ / "res"; }
    std::filesystem::path dir() const { return root_ / "dir"; }
    std::filesystem::path out() const { return root_ / "out"; }

    void resource(const std::string& name, const Bytes& bytes) const {
        write_bytes(res() / name, bytes);
    }
    void directory(const std::string& name, const Bytes& bytes) const {
        write_bytes(dir() / name, bytes);
    }
    // All four directory files, empty unless given.
    void directories(const Bytes& log, const Bytes& pic = {}, const Bytes& view = {},
                     const Bytes& snd = {}) const {
        directory("logDir", log);
        directory("picDir", pic);
        directory("viewDir", view);
        directory("sndDir", snd);
    }

    // respack with `switches`, then res dir out.
    ProgramResult build(std::vector<std::string> switches, const RunOptions& options = {}) const {
        switches.push_back(res().string());
        switches.push_back(dir().string());
        switches.push_back(out().string());
        return run_program(kRespack, switches, options);
    }

    Bytes output_file(const std::string& name) const { return read_bytes(out() / name); }

    // A file beside the three folders, outside them all.
    std::filesystem::path root_file(const std::string& name) const { return root_ / name; }

private:
    TempDir root_;
};

// Entry bytes of a directory file whose used entries all name `vol`: one per resource, `used`
// telling which are used.
inline Bytes entries_for_vol(int vol, const std::vector<bool>& used) {
    Bytes bytes;
    for (bool is_used : used) {
        std::uint8_t first = is_used ? static_cast<std::uint8_t>(vol << 4) : 0xFF;
        bytes.insert(bytes.end(), {first, 0, 0});
    }
    return bytes;
}

// The lines a pass prints when every entry builds without a message.
inline std::string pass_lines(const std::string& kind, int count) {
    std::string text = "\nProcessing " + kind + "s\n\n";
    for (int i = 0; i < count; ++i) {
        text += kind + "." + std::to_string(i) + "\n";
    }
    return text;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace agi::test
