#include "sound/sound_rendering.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace agi {
namespace {

// The amplitude of each attenuation, 2 dB a step, as ScummVM has it.
constexpr std::array<int, 16> kVolumeTable{32767, 26027, 20674, 16422, 13044, 10361, 8230, 6537,
                                           5193,  4125,  3276,  2602,  2067,  1642,  1304, 0};

// The noise register: its state when a noise note starts, and what a shift XORs in when the bit
// that leaves is set.
constexpr std::uint32_t kNoisePreset = 0x0F35;
constexpr std::uint32_t kWhiteNoiseMask = 0x12000;
constexpr std::uint32_t kPeriodicNoiseMask = 0x08000;

// A square wave or the noise register, counted down by a fixed step a sample: each time the count
// runs out, the square's sign flips or the register shifts, and the count goes up by the period.
class Wave {
public:
    void restart(Generator generator, std::int64_t period) {
        generator_ = generator;
        period_ = period;
        count_ = period;
        positive_ = true;
        noise_ = kNoisePreset;
    }

    // A new period, the wave going on where it is.
    void set_period(std::int64_t period) { period_ = period; }

    Generator generator() const { return generator_; }
    std::int64_t period() const { return period_; }

    // The sign of this sample; then one sample on.
    bool next(std::int64_t step) {
        const bool high = generator_ == Generator::tone ? positive_ : (noise_ & 1) != 0;
        count_ -= step;
        while (count_ <= 0) {
            if (generator_ == Generator::tone) {
                positive_ = !positive_;
            } else {
                const std::uint32_t mask =
                    generator_ == Generator::white_noise ? kWhiteNoiseMask : kPeriodicNoiseMask;
                noise_ = ((noise_ & 1) != 0 ? noise_ ^ mask : noise_) >> 1;
            }
            count_ += period_;
        }
        return high;
    }

private:
    Generator generator_ = Generator::silence;
    std::int64_t period_ = 1;
    std::int64_t count_ = 1;
    bool positive_ = true;
    std::uint32_t noise_ = kNoisePreset;
};

// What a voice's tick sounds: the generator and its register value, or silence.
struct TickSound {
    Generator generator = Generator::silence;
    int value = 0;
};

TickSound tick_sound(const ChipRegisters::Channel& channel, const VoiceTick& tick) {
    if (channel.value == 0 || tick.attenuation == kSilentAttenuation) {
        return {};
    }
    return {channel.generator, channel.value};
}

std::array<VoicePlayer, kSoundVoices> voice_players(const Sound& sound, FadeTable fade,
                                                    ZeroDuration zero, std::uint32_t max_ticks) {
    auto player = [&](int voice) {
        return VoicePlayer(sound.voices[static_cast<std::size_t>(voice)].notes, voice, fade, zero,
                           max_ticks);
    };
    return {player(0), player(1), player(2), player(3)};
}

bool any_cut(const std::array<VoicePlayer, kSoundVoices>& players) {
    return std::any_of(players.begin(), players.end(),
                       [](const VoicePlayer& player) { return player.cut(); });
}

// The chip.
constexpr std::int64_t kChipClock = 3579545;
constexpr std::size_t kChipTickSamples = kChipRenderingRate / kTicksPerSecond;

// Half a square's period, or a noise shift's, in units of 1 / (clock x rate) seconds: 16 clock
// cycles per step of the register value.
std::int64_t chip_period(int value) {
    return std::int64_t{16} * value * kChipRenderingRate;
}

double chip_amplitude(int attenuation) {
    if (attenuation >= kSilentAttenuation) {
        return 0.0;
    }
    return 32767.0 * std::pow(10.0, -attenuation / 10.0);
}

// ScummVM's generator.
constexpr std::size_t kScummvmTickSamples = kScummvmRenderingRate / kTicksPerSecond;  // 367
constexpr std::int64_t kScummvmStep = 111844;
constexpr std::int64_t kScummvmPeriodUnit = kScummvmRenderingRate / 2;

}  // namespace

RenderedSound render_chip(const Sound& sound, const ChipRendering& settings) {
    RenderedSound rendered;
    rendered.rate = kChipRenderingRate;
    std::array<VoicePlayer, kSoundVoices> players =
        voice_players(sound, settings.fade, ZeroDuration::skipped, settings.max_ticks);
    ChipRegisters registers;
    std::array<Wave, kSoundVoices> waves;
    // A note's first tick restarts its wave when it is first heard.
    std::array<bool, kSoundVoices> restarts{};
    std::array<double, kChipTickSamples> mix{};
    for (;;) {
        mix.fill(0.0);
        bool any_plays = false;
        for (int voice = 0; voice < kSoundVoices; ++voice) {
            const VoiceTick tick = players[static_cast<std::size_t>(voice)].start_tick(registers);
            if (!tick.plays) {
                continue;
            }
            any_plays = true;
            const TickSound sounds = tick_sound(registers.channel(voice), tick);
            bool& restart = restarts[static_cast<std::size_t>(voice)];
            restart = restart || tick.restart;
            if (sounds.generator == Generator::silence) {
                continue;  // the wave waits where it is
            }
            Wave& wave = waves[static_cast<std::size_t>(voice)];
            if (restart || wave.generator() != sounds.generator) {
                wave.restart(sounds.generator, chip_period(sounds.value));
                restart = false;
            } else {
                wave.set_period(chip_period(sounds.value));
            }
            const double amplitude = chip_amplitude(tick.attenuation);
            for (double& sample : mix) {
                sample += wave.next(kChipClock) ? amplitude : -amplitude;
            }
        }
        if (!any_plays) {
            break;
        }
        for (const double sample : mix) {
            rendered.samples.push_back(
                static_cast<std::int16_t>(std::clamp(std::lround(sample / 4.0), -32768L, 32767L)));
        }
    }
    rendered.cut = any_cut(players);
    return rendered;
}

RenderedSound render_scummvm(const Sound& sound, const ScummvmRendering& settings) {
    RenderedSound rendered;
    rendered.rate = kScummvmRenderingRate;
    const bool plays_as_pc_sound =
        std::none_of(sound.problems.begin(), sound.problems.end(), [](const SoundProblem& problem) {
            return problem.warning == SoundWarning::too_short ||
                   problem.warning == SoundWarning::first_offset_not_8;
        });
    if (!plays_as_pc_sound || settings.block_samples == 0) {
        return rendered;
    }
    const int volume = std::clamp(settings.music_volume, 0, 255);
    std::array<VoicePlayer, kSoundVoices> players =
        voice_players(sound, settings.fade, ZeroDuration::ends_voice, settings.max_ticks);
    ChipRegisters registers;

    struct VoiceState {
        Wave wave;
        std::size_t tick_left = 0;  // samples of the tick under way
        bool alive = true;
        bool restart = false;  // a note started, and its wave has not started yet
        TickSound sounds;
        int amplitude = 0;
    };
    std::array<VoiceState, kSoundVoices> voices;
    const std::size_t block = settings.block_samples;
    std::vector<int> mix(block);
    std::vector<int> voice_samples(block);
    std::vector<std::int16_t> output;
    for (;;) {
        std::fill(mix.begin(), mix.end(), 0);
        bool any_counts = false;
        for (int voice = 0; voice < kSoundVoices; ++voice) {
            VoiceState& state = voices[static_cast<std::size_t>(voice)];
            bool counts = false;
            std::size_t at = 0;
            while (at < block) {
                if (state.tick_left == 0) {
                    state.tick_left = kScummvmTickSamples;
                    const VoiceTick tick =
                        state.alive ? players[static_cast<std::size_t>(voice)].start_tick(registers)
                                    : VoiceTick{};
                    if (tick.plays) {
                        counts = true;
                        state.sounds = tick_sound(registers.channel(voice), tick);
                        state.restart = state.restart || tick.restart;
                        const std::int64_t period = kScummvmPeriodUnit * state.sounds.value;
                        if (state.sounds.generator != Generator::silence &&
                            (state.restart || state.wave.generator() != state.sounds.generator ||
                             state.wave.period() != period)) {
                            state.wave.restart(state.sounds.generator, period);
                            state.restart = false;
                        }
                        state.amplitude =
                            kVolumeTable[static_cast<std::size_t>(tick.attenuation)] * volume / 256;
                    } else {
                        // Silent to the end of the block, and after.
                        state.alive = false;
                        state.sounds = {};
                        state.tick_left = block - at;
                    }
                }
                const std::size_t length = std::min(state.tick_left, block - at);
                for (std::size_t i = at; i < at + length; ++i) {
                    voice_samples[i] = state.sounds.generator == Generator::silence ? 0
                                       : state.wave.next(kScummvmStep) ? state.amplitude
                                                                       : -state.amplitude;
                }
                state.tick_left -= length;
                at += length;
            }
            if (counts) {
                any_counts = true;
                for (std::size_t i = 0; i < block; ++i) {
                    mix[i] += voice_samples[i] / kSoundVoices;
                }
            }
        }
        // The end is told in the first block in which no voice starts a tick.
        if (!any_counts) {
            break;
        }
        for (const int sample : mix) {
            output.push_back(static_cast<std::int16_t>(sample * volume / 256));
        }
    }
    const auto first =
        std::find_if(output.begin(), output.end(), [](std::int16_t sample) { return sample != 0; });
    rendered.samples.assign(first, output.end());
    rendered.cut = any_cut(players);
    return rendered;
}

}  // namespace agi
