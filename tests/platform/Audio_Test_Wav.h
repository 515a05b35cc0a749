// Small sound files made in memory for the audio tests.
#pragma once

#include <cstdint>
#include <vector>

namespace qr {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

/// A WAV file: format `tag`, its header fields, the data chunk, and `extra`
/// bytes after the 16 of the format chunk.
inline std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                uint16_t block, const std::vector<uint8_t>& data,
                                const std::vector<uint8_t>& extra = {}) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0,   0,   0,   0,
                              'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(b, uint32_t(16 + extra.size()));
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * block);
    Put16(b, block);
    Put16(b, bits);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

/// A mono 16-bit WAV at 48 kHz holding `frames` samples of `value`.
inline std::vector<uint8_t> ConstantWav(int frames, int16_t value) {
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; ++i) Put16(data, uint16_t(value));
    return Wav(1, 1, 48000, 16, 2, data);
}

}  // namespace qr
