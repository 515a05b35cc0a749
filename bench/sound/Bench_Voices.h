// What both mixers of the benchmark play: the same looping tone on every
// voice, each voice with its own volume and pan, for the same audio time.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int kRate = 48000;
constexpr int kBlockFrames = 512;
constexpr int kSeconds = 60;
constexpr int kToneFrames = 48000;  // one second, looping

/// Interleaved stereo float frames of a 440 Hz tone at a third of full scale.
inline std::vector<float> Tone() {
    std::vector<float> s(size_t(kToneFrames) * 2);
    for (int i = 0; i < kToneFrames; ++i)
        s[size_t(2 * i)] = s[size_t(2 * i + 1)] =
            float(0.3 * std::sin(2 * 3.14159265358979 * 440 * i / kRate));
    return s;
}

/// Voice i's volume (0..1) and pan (-1..1), the same in both mixers.
inline double VoiceVolume(int i) {
    return 0.2 + 0.8 * double((i * 37) % 100) / 100;
}
inline double VoicePan(int i) {
    return double((i * 53) % 201 - 100) / 100;
}

}  // namespace bench
