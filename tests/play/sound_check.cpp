// The sound play test's judge: holds what ScummVM played, captured by SDL's disk audio driver,
// against resunpack's renderings, and makes the deliberately broken renderings it must reject.
//
//   sound_check record RAW CAPTURE
//       Reads what SDL's disk audio driver writes (signed 16-bit little-endian stereo at
//       22,050 Hz) from RAW as it comes, a named pipe, and keeps it in CAPTURE, each long
//       silence as its length: left and right must be equal. After 30 s without a sound it
//       gives up (exit status 3), closing the pipe, which ends ScummVM.
//   sound_check exact LIST CUTS CAPTURE...
//       LIST: one line "NAME WAV" a sound, in the order ScummVM played them; each WAV (one
//       channel) runs from the sound's first sample that is not zero to its end, as resunpack
//       --wav=scummvm writes it. In each CAPTURE (as record keeps it) the sounds are taken in
//       turn, each starting after a long silence at or after the end that the file before it
//       gives the sound before it. A sound passes when one capture holds its file, sample for
//       sample, with nothing after it before the next long silence: ScummVM sets up a sound
//       while its audio thread may be mixing, and in fast mode that thread mixes all the time,
//       so now and then a voice misses the start of its sound, and a capture taken again plays
//       it. Where each sound was found is written to CUTS ("NAME CAPTURE START LENGTH").
//   sound_check exact-at CUTS LIST CAPTURE...
//       The same comparison of each WAV of LIST ("NAME WAV") with the capture that CUTS says
//       holds the sound: for renderings that are not the ones that made CUTS.
//   sound_check tolerant CUTS LIST CAPTURE...
//       LIST: one line "NAME RESOURCE WAV" a sound: its resource file, and a WAV at any rate
//       with ticks of exactly 1/60 s (resunpack --wav's). Each is judged against the sound in
//       the capture that CUTS says holds it, by the tolerant criterion below.
//   sound_check same WAV WAV
//       Exit status 0 when the two hold the same samples but for zeros at their ends.
//   sound_check render FAULT v2|v3 RESOURCE WAV
//       Renders a resource with one fault, with the fade of a game of that header version, for
//       the test to show that the criteria reject it:
//       scummvm-no-fade, scummvm-no-blocks (ScummVM's rendering without its fade table, or
//       with blocks of one tick, so that neither a voice's last tick is cut at a block's end
//       nor the noise that follows the third tone voice takes its divider at the block's end),
//       chip-octave (the chip an octave high: every divider halved), chip-no-voice-1 (the chip
//       without the first tone voice).
//
// Each sound gets one line, then a summary; exit status 0 when every sound passes, 1 when one
// does not, 2 on a file that cannot be read.
//
// The tolerant criterion: each signal keeps its own rate and tick length (367/22,050 s for
// ScummVM, 1/60 s for the chip). Its onset, its first sample above 1% of its peak, is placed at
// the sound's first audible tick. The timeline is cut at every note boundary of every voice; a
// segment of n ticks is judged on its middle, 0.2 x min(n, 2) ticks in from each end. A segment
// sounds if its RMS is above 0.05 of the whole signal's from its onset. Where both sound, their
// spectra (Hann window, FFT of at least half the rate) are summed into 89 semitone bands from
// 60 Hz and compared by the cosine of their square roots. The sound passes when segments of
// similarity 0.90 or more cover 95% of the time either signal sounds, when only one sounds for
// at most 2% of the time, and when levels stray more than 3 dB from their median ratio for at
// most 5% of the time both sound. Noise that follows the third tone voice, where ScummVM's block
// takes another divider than the note's start, is left out.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sound/sound_rendering.h"
#include "sound/sound_resource.h"
#include "sound/wav_file.h"

namespace {

using Samples = std::vector<std::int16_t>;

constexpr int kCaptureRate = 22050;
constexpr double kCaptureTick = 367.0;

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
}

std::int16_t le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                      bytes[at + 3] << 24);
}

// A capture as `record` keeps it: what SDL's disk audio driver wrote, the left channel only,
// with every run of 4096 zeros or more kept as its length. ScummVM's audio runs far ahead of
// the game in fast mode: a capture is mostly silence, gigabytes of it when the machine is busy.
constexpr std::size_t kLongSilence = 4096;
// A game whose sound never ends (ScummVM sets a sound's end flag from its audio thread, which
// can set it for the sound before, and then the game waits for ever) writes silence only: a
// capture gives up after this long without a sound, and the run is taken again.
constexpr std::chrono::seconds kStall{30};

class Capture {
public:
    static std::optional<Capture> read(const std::string& path);

    std::size_t size() const { return size_; }
    // The first sample from `at` on that is not zero, or size().
    std::size_t next_sound(std::size_t at) const;
    // The first sample from `at` on that follows a long silence (or the capture's start), or
    // size(): where a sound can start.
    std::size_t next_start(std::size_t at) const;
    // The samples from `begin` to `end` (clipped to size()).
    Samples region(std::size_t begin, std::size_t end) const;

private:
    struct Part {
        std::size_t start = 0;  // in the capture
        Samples samples;        // no run of kLongSilence zeros, none at either end
    };
    std::vector<Part> parts_;
    std::size_t size_ = 0;
};

void put_u64(std::ofstream& out, std::uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
        out.put(static_cast<char>(value >> (8 * byte)));
    }
}

// Reads the raw capture (signed 16-bit little-endian stereo) from `input` as it is written,
// a named pipe, and writes each stretch of sound with the silence before it: the silence's
// length, the stretch's length (8 bytes each, little-endian) and its samples; the silence
// after the last stretch ends the file, with a stretch of length 0.
int record(const std::string& input_path, const std::string& output_path) {
    std::ifstream in(input_path, std::ios::binary);
    std::ofstream out(output_path, std::ios::binary | std::ios::trunc);
    if (!in || !out) {
        std::printf("cannot read %s or write %s\n", input_path.c_str(), output_path.c_str());
        return 2;
    }
    std::uint64_t silence = 0;  // zeros before the stretch under way
    Samples stretch;
    std::size_t trailing_zeros = 0;  // at the end of the stretch
    std::uint64_t channels_differ = 0;
    bool sounded = false;  // in the block just read
    bool stalled = false;
    const auto put_stretch = [&] {
        stretch.resize(stretch.size() - trailing_zeros);
        put_u64(out, silence);
        put_u64(out, stretch.size());
        for (const std::int16_t sample : stretch) {
            out.put(static_cast<char>(sample & 0xFF));
            out.put(static_cast<char>((sample >> 8) & 0xFF));
        }
        silence = trailing_zeros;
        stretch.clear();
        trailing_zeros = 0;
    };
    std::vector<char> buffer(1 << 16);
    std::size_t kept = 0;  // bytes of a frame cut by the end of a read
    auto last_sound = std::chrono::steady_clock::now();
    while (in) {
        in.read(buffer.data() + kept, static_cast<std::streamsize>(buffer.size() - kept));
        const std::size_t have = kept + static_cast<std::size_t>(in.gcount());
        std::size_t at = 0;
        for (; at + 4 <= have; at += 4) {
            const auto left =
                static_cast<std::int16_t>(static_cast<std::uint8_t>(buffer[at]) |
                                          static_cast<std::uint8_t>(buffer[at + 1]) << 8);
            const auto right =
                static_cast<std::int16_t>(static_cast<std::uint8_t>(buffer[at + 2]) |
                                          static_cast<std::uint8_t>(buffer[at + 3]) << 8);
            channels_differ += left != right ? 1u : 0u;
            if (left == 0) {
                if (stretch.empty()) {
                    ++silence;
                    continue;
                }
                ++trailing_zeros;
                stretch.push_back(0);
                if (trailing_zeros == kLongSilence) {
                    put_stretch();
                }
                continue;
            }
            trailing_zeros = 0;
            stretch.push_back(left);
            sounded = true;
        }
        kept = have - at;
        const auto now = std::chrono::steady_clock::now();
        if (sounded) {
            last_sound = now;
            sounded = false;
        } else if (now - last_sound > kStall) {
            // Closing the pipe ends ScummVM too.
            std::printf("no sound for %lld s: ScummVM seems stuck; the capture ends there\n",
                        static_cast<long long>(kStall.count()));
            stalled = true;
            break;
        }
        std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                  buffer.begin() + static_cast<std::ptrdiff_t>(have), buffer.begin());
    }
    if (!stretch.empty()) {
        put_stretch();
    }
    put_u64(out, silence);
    put_u64(out, 0);
    if (stalled) {
        return 3;
    }
    if (channels_differ > 0) {
        std::printf("the capture's left and right channels differ in %llu frames\n",
                    static_cast<unsigned long long>(channels_differ));
        return 1;
    }
    return out ? 0 : 2;
}

std::optional<Capture> Capture::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const auto u64 = [&in](std::uint64_t& value) {
        unsigned char bytes[8];
        if (!in.read(reinterpret_cast<char*>(bytes), 8)) {
            return false;
        }
        value = 0;
        for (int byte = 7; byte >= 0; --byte) {
            value = value << 8 | bytes[byte];
        }
        return true;
    };
    Capture capture;
    for (;;) {
        std::uint64_t silence = 0;
        std::uint64_t length = 0;
        if (!u64(silence) || !u64(length)) {
            return std::nullopt;
        }
        capture.size_ += silence;
        if (length == 0) {
            return capture;
        }
        Part part{capture.size_, Samples(length)};
        std::vector<unsigned char> bytes(2 * length);
        if (!in.read(reinterpret_cast<char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()))) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < length; ++i) {
            part.samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
        capture.size_ += length;
        capture.parts_.push_back(std::move(part));
    }
}

std::size_t Capture::next_sound(std::size_t at) const {
    for (const Part& part : parts_) {
        const std::size_t end = part.start + part.samples.size();
        if (end <= at) {
            continue;
        }
        for (std::size_t i = std::max(at, part.start); i < end; ++i) {
            if (part.samples[i - part.start] != 0) {
                return i;
            }
        }
    }
    return size_;
}

std::size_t Capture::next_start(std::size_t at) const {
    for (const Part& part : parts_) {
        if (part.start >= at) {
            return part.start;
        }
    }
    return size_;
}

Samples Capture::region(std::size_t begin, std::size_t end) const {
    end = std::min(end, size_);
    Samples out(end > begin ? end - begin : 0, 0);
    for (const Part& part : parts_) {
        const std::size_t from = std::max(begin, part.start);
        const std::size_t to = std::min(end, part.start + part.samples.size());
        for (std::size_t i = from; i < to; ++i) {
            out[i - begin] = part.samples[i - part.start];
        }
    }
    return out;
}

struct Wav {
    int rate = 0;
    Samples samples;
};

// A 16-bit PCM WAV file of one channel, as resunpack writes it: its chunks are found by name.
std::optional<Wav> read_wav(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes = read_file(path);
    if (!bytes || bytes->size() < 12 || std::string(bytes->begin(), bytes->begin() + 4) != "RIFF" ||
        std::string(bytes->begin() + 8, bytes->begin() + 12) != "WAVE") {
        return std::nullopt;
    }
    Wav wav;
    bool format_read = false;
    for (std::size_t at = 12; at + 8 <= bytes->size();) {
        const std::string id(bytes->begin() + static_cast<std::ptrdiff_t>(at),
                             bytes->begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::uint32_t size = le32(*bytes, at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes->size()) {
            return std::nullopt;
        }
        if (id == "fmt ") {
            if (size < 16 || le16(*bytes, body) != 1 || le16(*bytes, body + 2) != 1 ||
                le16(*bytes, body + 14) != 16) {
                return std::nullopt;
            }
            wav.rate = static_cast<int>(le32(*bytes, body + 4));
            format_read = true;
        } else if (id == "data") {
            for (std::size_t sample = body; sample + 2 <= body + size; sample += 2) {
                wav.samples.push_back(le16(*bytes, sample));
            }
        }
        at = body + size + (size & 1);
    }
    if (!format_read) {
        return std::nullopt;
    }
    return wav;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::vector<std::string>> read_list(const std::string& path, std::size_t fields) {
    std::vector<std::vector<std::string>> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> parts{std::istream_iterator<std::string>(words),
                                       std::istream_iterator<std::string>()};
        if (parts.size() == fields) {
            lines.push_back(parts);
        }
    }
    return lines;
}

// --- exact -----------------------------------------------------------------------------------

std::vector<Capture> read_captures(const std::vector<std::string>& paths) {
    std::vector<Capture> captures;
    for (const std::string& path : paths) {
        std::optional<Capture> capture = Capture::read(path);
        if (!capture) {
            std::printf("cannot read the capture %s\n", path.c_str());
            return {};
        }
        captures.push_back(std::move(*capture));
    }
    return captures;
}

// A sound's place in a capture that holds what ScummVM played of it, as CUTS lines have it:
// "NAME CAPTURE START LENGTH", the capture counted from 1.
struct Cut {
    std::size_t capture = 0;
    std::size_t start = 0;
    std::size_t length = 0;
};

std::map<std::string, Cut> read_cuts(const std::string& path) {
    std::map<std::string, Cut> cuts;
    for (const auto& cut : read_list(path, 4)) {
        cuts[cut[0]] = {std::stoul(cut[1]) - 1, std::stoul(cut[2]), std::stoul(cut[3])};
    }
    return cuts;
}

// Whether the capture holds `samples` from `start` on, and nothing after them until the next
// long silence; else where the first difference is (in `first`) and how many samples differ.
bool holds_at(const Capture& capture, std::size_t start, const Samples& samples, std::size_t& first,
              std::size_t& differing) {
    const Samples played = capture.region(start, start + samples.size());
    differing = samples.size() - played.size();
    first = played.size();
    for (std::size_t k = 0; k < played.size(); ++k) {
        if (played[k] != samples[k]) {
            first = std::min(first, k);
            ++differing;
        }
    }
    const std::size_t end = start + samples.size();
    const std::size_t after = capture.next_sound(end);
    if (after < capture.next_start(end)) {
        first = std::min(first, after - start);
        ++differing;
    }
    return differing == 0;
}

// The sounds of LIST in turn in each capture: a sound starts after a long silence at or after
// the end of the one before it, as the file before it has that end. Each sound passes when one
// capture holds it, sample for sample, and nothing after it before the next long silence.
int exact(const std::string& list_path, const std::string& cuts_path,
          const std::vector<std::string>& capture_paths) {
    const std::vector<Capture> captures = read_captures(capture_paths);
    if (captures.empty()) {
        return 2;
    }
    std::vector<std::pair<std::string, Wav>> sounds;
    for (const auto& entry : read_list(list_path, 2)) {
        std::optional<Wav> wav = read_wav(entry[1]);
        if (!wav || wav->rate != kCaptureRate) {
            std::printf("%s: cannot read %s as a WAV file at %d Hz\n", entry[0].c_str(),
                        entry[1].c_str(), kCaptureRate);
            return 2;
        }
        sounds.emplace_back(entry[0], std::move(*wav));
    }
    std::vector<std::optional<Cut>> found(sounds.size());
    std::vector<std::string> misses(sounds.size());
    for (std::size_t c = 0; c < captures.size(); ++c) {
        const Capture& capture = captures[c];
        std::size_t at = 0;
        for (std::size_t k = 0; k < sounds.size(); ++k) {
            const Samples& samples = sounds[k].second.samples;
            if (samples.empty()) {
                found[k] = found[k].value_or(Cut{c, at, 0});
                continue;
            }
            const std::size_t start = capture.next_start(at);
            at = start + samples.size();
            if (found[k]) {
                continue;
            }
            std::size_t first = 0;
            std::size_t differing = 0;
            if (holds_at(capture, start, samples, first, differing)) {
                found[k] = Cut{c, start, samples.size()};
                continue;
            }
            const Samples played = capture.region(start + first, start + first + 1);
            misses[k] += "; capture " + std::to_string(c + 1) + ": " + std::to_string(differing) +
                         " samples differ from " + std::to_string(first) + " on (ScummVM " +
                         std::to_string(played.empty() ? 0 : played[0]) + ", the file " +
                         std::to_string(first < samples.size() ? samples[first] : 0) + ")";
        }
        const std::size_t extra = capture.next_sound(at);
        if (extra < capture.size()) {
            std::printf("capture %zu goes on after the last sound, at %zu\n", c + 1, extra);
        }
    }
    std::ostringstream cuts;
    std::size_t equal = 0;
    for (std::size_t k = 0; k < sounds.size(); ++k) {
        const std::string& name = sounds[k].first;
        if (!found[k]) {
            std::printf("%s: DIFFERS in every capture%s\n", name.c_str(), misses[k].c_str());
            continue;
        }
        ++equal;
        const Cut& cut = *found[k];
        cuts << name << " " << cut.capture + 1 << " " << cut.start << " " << cut.length << "\n";
        if (cut.length == 0) {
            std::printf("%s: silent\n", name.c_str());
        } else {
            std::printf("%s: equal, %zu samples at %zu of capture %zu%s\n", name.c_str(),
                        cut.length, cut.start, cut.capture + 1, misses[k].c_str());
        }
    }
    std::printf("%zu of %zu sounds equal to what ScummVM played, sample for sample\n", equal,
                sounds.size());
    const std::string text = cuts.str();
    if (!write_file(cuts_path, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        std::printf("cannot write %s\n", cuts_path.c_str());
        return 2;
    }
    return equal == sounds.size() ? 0 : 1;
}

// Each WAV of LIST against the capture that holds the sound as CUTS says: the same comparison
// of renderings that are not the ones that made CUTS.
int exact_at(const std::string& cuts_path, const std::string& list_path,
             const std::vector<std::string>& capture_paths) {
    const std::vector<Capture> captures = read_captures(capture_paths);
    if (captures.empty()) {
        return 2;
    }
    const std::map<std::string, Cut> cuts = read_cuts(cuts_path);
    int equal = 0;
    int compared = 0;
    for (const auto& entry : read_list(list_path, 2)) {
        const std::string& name = entry[0];
        const std::optional<Wav> wav = read_wav(entry[1]);
        const auto cut = cuts.find(name);
        if (!wav || cut == cuts.end() || cut->second.capture >= captures.size()) {
            std::printf("%s: no WAV file or place in a capture\n", name.c_str());
            return 2;
        }
        ++compared;
        std::size_t first = 0;
        std::size_t differing = 0;
        // As long as the sound ScummVM played, or longer.
        Samples samples = wav->samples;
        samples.resize(std::max(samples.size(), cut->second.length), 0);
        if (holds_at(captures[cut->second.capture], cut->second.start, samples, first, differing)) {
            std::printf("%s: equal, %zu samples\n", name.c_str(), wav->samples.size());
            ++equal;
        } else {
            std::printf("%s: DIFFERS in %zu samples, the first at sample %zu\n", name.c_str(),
                        differing, first);
        }
    }
    std::printf("%d of %d sounds equal to what ScummVM played, sample for sample\n", equal,
                compared);
    return equal == compared ? 0 : 1;
}

// --- tolerant --------------------------------------------------------------------------------

// One signal on its own time base.
struct Signal {
    const Samples* samples = nullptr;
    std::size_t begin = 0;  // of the sound within `samples`
    std::size_t end = 0;
    int rate = 0;
    double tick = 0;  // samples a tick
    std::size_t onset = 0;
    double whole_rms = 0;
};

void find_onset(Signal& signal) {
    const Samples& s = *signal.samples;
    int peak = 0;
    for (std::size_t i = signal.begin; i < signal.end; ++i) {
        peak = std::max(peak, std::abs(int{s[i]}));
    }
    signal.onset = signal.end;
    for (std::size_t i = signal.begin; i < signal.end; ++i) {
        if (std::abs(int{s[i]}) > peak / 100.0) {
            signal.onset = i;
            break;
        }
    }
    double sum = 0;
    for (std::size_t i = signal.onset; i < signal.end; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    signal.whole_rms =
        signal.end > signal.onset ? std::sqrt(sum / double(signal.end - signal.onset)) : 0.0;
}

// The samples of a stretch of ticks, counted from the first audible tick; zeros outside.
std::vector<double> stretch(const Signal& signal, double from_tick, double to_tick) {
    const auto first =
        static_cast<long long>(std::lround(double(signal.onset) + from_tick * signal.tick));
    const auto last =
        static_cast<long long>(std::lround(double(signal.onset) + to_tick * signal.tick));
    std::vector<double> out;
    for (long long i = first; i < last; ++i) {
        const bool inside =
            i >= static_cast<long long>(signal.begin) && i < static_cast<long long>(signal.end);
        out.push_back(inside ? static_cast<double>((*signal.samples)[static_cast<std::size_t>(i)])
                             : 0.0);
    }
    return out;
}

double rms(const std::vector<double>& samples) {
    if (samples.empty()) {
        return 0;
    }
    double sum = 0;
    for (const double s : samples) {
        sum += s * s;
    }
    return std::sqrt(sum / double(samples.size()));
}

void fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / double(length);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[i + k];
                const std::complex<double> odd = data[i + k + length / 2] * w;
                data[i + k] = even + odd;
                data[i + k + length / 2] = even - odd;
                w *= unit;
            }
        }
    }
}

constexpr int kBands = 89;

// The square roots of the power in 89 semitone bands from 60 Hz.
std::vector<double> bands(const std::vector<double>& samples, int rate) {
    std::size_t length = 1;
    while (length < std::max<std::size_t>(static_cast<std::size_t>(rate / 2), samples.size())) {
        length <<= 1;
    }
    std::vector<std::complex<double>> data(length);
    const std::size_t n = samples.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double window =
            n > 1 ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1)) : 1.0;
        data[i] = samples[i] * window;
    }
    fft(data);
    // The band of each bin, or -1 outside them, made once for each rate and length.
    static std::map<std::pair<int, std::size_t>, std::vector<int>> bands_of_bins;
    std::vector<int>& band_of = bands_of_bins[{rate, length}];
    if (band_of.empty()) {
        band_of.assign(length / 2, -1);
        for (std::size_t k = 1; k < length / 2; ++k) {
            const double frequency = double(k) * rate / double(length);
            const double band =
                frequency < 60.0 ? -1 : std::floor(12.0 * std::log2(frequency / 60.0));
            band_of[k] = band < kBands ? static_cast<int>(band) : -1;
        }
    }
    std::vector<double> power(kBands, 0.0);
    for (std::size_t k = 1; k < length / 2; ++k) {
        if (band_of[k] >= 0) {
            power[static_cast<std::size_t>(band_of[k])] += std::norm(data[k]);
        }
    }
    for (double& p : power) {
        p = std::sqrt(p);
    }
    return power;
}

double cosine(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0;
    double aa = 0;
    double bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? dot / std::sqrt(aa * bb) : 0.0;
}

struct Verdict {
    bool judged = false;  // false: the sound has no audible note
    bool pass = false;
    double similar = 0;    // share of the audible time with similarity >= 0.90
    double one_only = 0;   // share of the judged time where only one signal sounds
    double off_level = 0;  // share of the audible time with levels off the median by > 3 dB
};

// The noise notes of rate 3 for which ScummVM's block takes voice 3's divider at another tick
// than the note's start: their ticks, as [start, end) pairs.
std::vector<std::pair<double, double>> block_dependent_noise(const agi::Sound& sound) {
    std::vector<int> divider_at;  // voice 3's divider at each tick, as its notes set it
    for (const agi::SoundNote& note : sound.voices[2].notes) {
        divider_at.insert(divider_at.end(), note.duration, note.divider());
    }
    std::vector<std::pair<double, double>> left_out;
    std::uint32_t tick = 0;
    for (const agi::SoundNote& note : sound.voices[agi::kNoiseVoice].notes) {
        if (note.noise_rate() == 3 && !divider_at.empty()) {
            const std::uint32_t block = tick * 367 / 512;
            const std::uint32_t block_tick = (512 * (block + 1) - 1) / 367;
            const auto at = [&](std::uint32_t t) {
                return divider_at[std::min<std::size_t>(t, divider_at.size() - 1)];
            };
            if (at(tick) != at(block_tick)) {
                left_out.emplace_back(tick, tick + note.duration);
            }
        }
        tick += note.duration;
    }
    return left_out;
}

Verdict judge(const agi::Sound& sound, Signal captured, Signal rendered) {
    Verdict verdict;
    std::set<std::uint32_t> boundaries{0};
    std::optional<std::uint32_t> first_audible;
    for (int voice = 0; voice < agi::kSoundVoices; ++voice) {
        std::uint32_t tick = 0;
        for (const agi::SoundNote& note : sound.voices[static_cast<std::size_t>(voice)].notes) {
            if (!agi::is_rest(note, voice) && (!first_audible || tick < *first_audible)) {
                first_audible = tick;
            }
            tick += note.duration;
            boundaries.insert(tick);
        }
    }
    if (!first_audible) {
        return verdict;
    }
    find_onset(captured);
    find_onset(rendered);
    const auto left_out = block_dependent_noise(sound);

    struct Segment {
        double ticks;
        bool sounds[2];
        double similarity;
        double ratio_db;
    };
    std::vector<Segment> segments;
    for (auto at = boundaries.begin(); std::next(at) != boundaries.end(); ++at) {
        const double a = *at;
        const double b = *std::next(at);
        if (std::any_of(left_out.begin(), left_out.end(),
                        [&](const auto& note) { return a < note.second && b > note.first; })) {
            continue;
        }
        const double n = b - a;
        const double margin = 0.2 * std::min(n, 2.0);
        const double from = a + margin - *first_audible;
        const double to = b - margin - *first_audible;
        Segment segment{n, {false, false}, 0, 0};
        std::vector<double> parts[2];
        double levels[2] = {0, 0};
        int side = 0;
        for (const Signal* signal : {&captured, &rendered}) {
            parts[side] = stretch(*signal, from, to);
            levels[side] = signal->whole_rms > 0 ? rms(parts[side]) / signal->whole_rms : 0;
            segment.sounds[side] = levels[side] > 0.05;
            ++side;
        }
        if (segment.sounds[0] && segment.sounds[1]) {
            segment.similarity =
                cosine(bands(parts[0], captured.rate), bands(parts[1], rendered.rate));
            segment.ratio_db = 20 * std::log10(levels[0] / levels[1]);
        }
        segments.push_back(segment);
    }
    double judged = 0;
    double audible = 0;
    double similar = 0;
    double one_only = 0;
    std::vector<std::pair<double, double>> ratios;  // dB, ticks
    for (const Segment& segment : segments) {
        judged += segment.ticks;
        if (!segment.sounds[0] && !segment.sounds[1]) {
            continue;
        }
        audible += segment.ticks;
        if (segment.sounds[0] != segment.sounds[1]) {
            one_only += segment.ticks;
            continue;
        }
        similar += segment.similarity >= 0.90 ? segment.ticks : 0;
        ratios.emplace_back(segment.ratio_db, segment.ticks);
    }
    double off_level = 0;
    if (!ratios.empty()) {
        std::vector<std::pair<double, double>> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (const auto& ratio : sorted) {
            total += ratio.second;
        }
        double median = sorted.back().first;
        double so_far = 0;
        for (const auto& ratio : sorted) {
            so_far += ratio.second;
            if (so_far >= total / 2) {
                median = ratio.first;
                break;
            }
        }
        for (const auto& ratio : ratios) {
            off_level += std::abs(ratio.first - median) > 3.0 ? ratio.second : 0;
        }
    }
    verdict.judged = audible > 0;
    if (!verdict.judged) {
        return verdict;
    }
    verdict.similar = similar / audible;
    verdict.one_only = judged > 0 ? one_only / judged : 0;
    verdict.off_level = off_level / audible;
    verdict.pass = verdict.similar >= 0.95 && verdict.one_only <= 0.02 && verdict.off_level <= 0.05;
    return verdict;
}

int tolerant(const std::string& cuts_path, const std::string& list_path,
             const std::vector<std::string>& capture_paths) {
    const std::vector<Capture> captures = read_captures(capture_paths);
    if (captures.empty()) {
        return 2;
    }
    const std::map<std::string, Cut> cuts = read_cuts(cuts_path);
    int passed = 0;
    int failed = 0;
    int silent = 0;
    for (const auto& entry : read_list(list_path, 3)) {
        const std::string& name = entry[0];
        const auto resource = read_file(entry[1]);
        const std::optional<Wav> wav = read_wav(entry[2]);
        const auto cut = cuts.find(name);
        if (!resource || !wav || cut == cuts.end() || cut->second.capture >= captures.size()) {
            std::printf("%s: no resource, WAV file or place in the capture\n", name.c_str());
            return 2;
        }
        const agi::Sound sound = agi::read_sound(*resource);
        const Samples played = captures[cut->second.capture].region(
            cut->second.start, cut->second.start + cut->second.length);
        Signal captured{&played, 0, played.size(), kCaptureRate, kCaptureTick, 0, 0};
        Signal rendered{&wav->samples, 0, wav->samples.size(), wav->rate, wav->rate / 60.0, 0, 0};
        const Verdict verdict = judge(sound, captured, rendered);
        if (!verdict.judged) {
            std::printf("%s: silent, not judged\n", name.c_str());
            ++silent;
            continue;
        }
        std::printf(
            "%s: %s: similar %.1f%% of the audible time, one signal alone %.1f%%, levels off "
            "%.1f%%\n",
            name.c_str(), verdict.pass ? "pass" : "FAIL", 100 * verdict.similar,
            100 * verdict.one_only, 100 * verdict.off_level);
        (verdict.pass ? passed : failed) += 1;
    }
    std::printf("%d of %d judged sounds pass the tolerant criterion (%d silent)\n", passed,
                passed + failed, silent);
    return failed == 0 ? 0 : 1;
}

// Whether two WAV files hold the same samples at the same rate, but for zeros at their ends,
// which no comparison with a capture can see.
int same(const std::string& first_path, const std::string& second_path) {
    std::optional<Wav> first = read_wav(first_path);
    std::optional<Wav> second = read_wav(second_path);
    if (!first || !second) {
        std::printf("cannot read %s or %s as a WAV file\n", first_path.c_str(),
                    second_path.c_str());
        return 2;
    }
    for (Wav* wav : {&*first, &*second}) {
        while (!wav->samples.empty() && wav->samples.back() == 0) {
            wav->samples.pop_back();
        }
    }
    return first->rate == second->rate && first->samples == second->samples ? 0 : 1;
}

// --- render ----------------------------------------------------------------------------------

// A note's divider bytes set to another divider.
void set_divider(agi::SoundNote& note, int divider) {
    note.bytes[0] = static_cast<std::uint8_t>((note.bytes[0] & 0xC0) | (divider >> 4 & 0x3F));
    note.bytes[1] = static_cast<std::uint8_t>((note.bytes[1] & 0xF0) | (divider & 0x0F));
}

int render(const std::string& fault, const std::string& version, const std::string& resource_path,
           const std::string& wav_path) {
    if (version != "v2" && version != "v3") {
        std::printf("no header version is named %s\n", version.c_str());
        return 2;
    }
    const agi::FadeTable fade = version == "v3" ? agi::FadeTable::v3 : agi::FadeTable::v2;
    agi::ChipRendering chip;
    chip.fade = fade;
    const auto resource = read_file(resource_path);
    if (!resource) {
        std::printf("cannot read %s\n", resource_path.c_str());
        return 2;
    }
    agi::Sound sound = agi::read_sound(*resource);
    agi::RenderedSound rendered;
    if (fault == "scummvm-no-fade") {
        agi::ScummvmRendering settings;
        settings.fade = agi::FadeTable::none;
        rendered = agi::render_scummvm(sound, settings);
    } else if (fault == "scummvm-no-blocks") {
        agi::ScummvmRendering settings;
        settings.fade = fade;
        settings.block_samples = 367;
        rendered = agi::render_scummvm(sound, settings);
    } else if (fault == "chip-octave") {
        for (int voice = 0; voice < agi::kNoiseVoice; ++voice) {
            for (agi::SoundNote& note : sound.voices[static_cast<std::size_t>(voice)].notes) {
                set_divider(note, note.divider() / 2);
            }
        }
        rendered = agi::render_chip(sound, chip);
    } else if (fault == "chip-no-voice-1") {
        sound.voices[0].notes.clear();
        rendered = agi::render_chip(sound, chip);
    } else {
        std::printf("no fault is named %s\n", fault.c_str());
        return 2;
    }
    if (!write_file(wav_path, agi::wav_file_bytes(rendered.samples, rendered.rate))) {
        std::printf("cannot write %s\n", wav_path.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto captures_from = [&args](std::size_t first) {
        return std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first),
                                        args.end());
    };
    if (args.size() == 3 && args[0] == "record") {
        return record(args[1], args[2]);
    }
    if (args.size() >= 4 && args[0] == "exact") {
        return exact(args[1], args[2], captures_from(3));
    }
    if (args.size() >= 4 && args[0] == "exact-at") {
        return exact_at(args[1], args[2], captures_from(3));
    }
    if (args.size() >= 4 && args[0] == "tolerant") {
        return tolerant(args[1], args[2], captures_from(3));
    }
    if (args.size() == 3 && args[0] == "same") {
        return same(args[1], args[2]);
    }
    if (args.size() == 5 && args[0] == "render") {
        return render(args[1], args[2], args[3], args[4]);
    }
    std::fprintf(stderr,
                 "usage: sound_check record RAW CAPTURE\n"
                 "       sound_check exact LIST CUTS CAPTURE...\n"
                 "       sound_check exact-at CUTS LIST CAPTURE...\n"
                 "       sound_check tolerant CUTS LIST CAPTURE...\n"
                 "       sound_check same WAV WAV\n"
                 "       sound_check render FAULT v2|v3 RESOURCE WAV\n");
    return 2;
}
