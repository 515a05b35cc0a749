// Decoded audio to the mix's format, and the WAV reader (PCM, float, ADPCM).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/common/Audio_Devices.h"

namespace qr {

namespace {

// Cubic (Catmull-Rom) interpolation of channel `c` at frame position `t`.
float CubicAt(const std::vector<float>& s, int32_t channels, int64_t frames, int c, double t) {
    // For t = 2.25 this gives i = 2 and f = 0.25, and frames 1 to 4 are read. At f = 0 the curve
    // passes exactly through frame i.
    const int64_t i = int64_t(t);
    const float f = float(t - double(i));
    auto at = [&](int64_t k) {
        // Neighbours outside the clip repeat its first or last frame, so both ends can be
        // interpolated without reading past the buffer.
        return s[size_t(std::clamp<int64_t>(k, 0, frames - 1) * channels + c)];
    };
    const float p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    return p1 + 0.5f * f *
                    (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
}

}  // namespace

// Returns null for anything but one or two channels, a rate that is not positive, or less than one
// whole frame. Otherwise resamples by stepping through the source at a fractional position.
std::shared_ptr<const RAudioClip> MakeClip(std::vector<float> samples, int32_t channels,
                                           int32_t rate) {
    if (channels < 1 || channels > 2 || rate <= 0) return nullptr;
    const int64_t frames = int64_t(samples.size()) / channels;
    if (frames <= 0) return nullptr;
    auto clip = std::make_shared<RAudioClip>();
    if (rate == kAudioRate && channels == 2) {
        // Drops a trailing half frame: 7 samples make 3 frames, so 6 are kept.
        samples.resize(size_t(frames) * 2);
        clip->samples = std::move(samples);
        return clip;
    }
    // Source frames per output frame. At half of kAudioRate the step is 0.5 and 100 frames become
    // 200; very short input still yields one frame.
    const double step = double(rate) / kAudioRate;
    const int64_t out = std::max<int64_t>(1, int64_t(double(frames) / step));
    clip->samples.resize(size_t(out) * 2);
    for (int64_t k = 0; k < out; ++k) {
        const double t = double(k) * step;
        // At kAudioRate only mono gets this far, as stereo returned above, so the sample is copied
        // without interpolation.
        const float l = rate == kAudioRate ? samples[size_t(k * channels)]
                                           : CubicAt(samples, channels, frames, 0, t);
        const float r = channels == 1 ? l : CubicAt(samples, channels, frames, 1, t);
        clip->samples[size_t(2 * k)] = l;
        clip->samples[size_t(2 * k + 1)] = r;
    }
    return clip;
}

namespace {

struct RWavFormat {
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    uint16_t samplesPerBlock = 0;
    std::vector<int16_t> msCoefs;  // MS ADPCM coefficient pairs
};

// Built byte by byte, so the little-endian fields may lie at any alignment.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    // Widened before shifting: a high byte of 0x80 or more shifted by 24 would not fit in an int.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Fills `f` from the body of a format chunk; optional fields are read only when the chunk is long
// enough for them. The channel check at the end also keeps the decoders from dividing by a zero
// frame size.
bool ReadFormat(const uint8_t* p, size_t n, RWavFormat& f) {
    if (n < 16) return false;
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (f.tag == 0xFFFE && n >= 26) f.tag = U16(p + 24);  // extensible: the sub-format's tag
    if ((f.tag == 2 || f.tag == 0x11) && n >= 20) f.samplesPerBlock = U16(p + 18);
    if (f.tag == 2 && n >= 22) {
        // The stated count is limited to the 4-byte pairs that are really present: a 50-byte chunk
        // can give at most 7.
        const size_t count = std::min<size_t>(U16(p + 20), (n - 22) / 4);
        for (size_t i = 0; i < count * 2; ++i) f.msCoefs.push_back(int16_t(U16(p + 22 + 2 * i)));
    }
    return f.channels >= 1 && f.channels <= 8 && f.rate >= 1000 && f.rate <= 384000;
}

float PcmSample(const uint8_t* p, const RWavFormat& f) {
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128, so 0 becomes -1.
            return (float(p[0]) - 128) / 128;
        case 16:
            return float(int16_t(U16(p))) / 32768;
        case 24:
            // The three bytes go into the top of the word so that their sign bit becomes its sign
            // bit: 00 00 80 gives -1.
            return float(
                       int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24)) /
                   2147483648.0f;
        case 32: {
            if (f.tag == 3) {
                float v;
                std::memcpy(&v, p, 4);
                // Infinities and NaN become silence, as one of them would spoil everything mixed
                // with it. Values beyond full scale are kept up to 4.
                return std::isfinite(v) ? std::clamp(v, -4.0f, 4.0f) : 0.0f;
            }
            return float(int32_t(U32(p))) / 2147483648.0f;
        }
        case 64: {
            double v;
            std::memcpy(&v, p, 8);
            return std::isfinite(v) ? float(std::clamp(v, -4.0, 4.0)) : 0.0f;
        }
        default:
            return 0;
    }
}

// Keeps the first two channels of each frame.
void DecodePcm(const uint8_t* p, size_t n, const RWavFormat& f, std::vector<float>& out) {
    // Float data must be 32 or 64 bits, integer data 8 to 32. This also guarantees at least one
    // byte per sample for the division below.
    if (f.tag == 3 ? (f.bits != 32 && f.bits != 64)
                   : (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32))
        return;
    const size_t bytes = f.bits / 8, frame = bytes * f.channels,
                 keep = std::min<size_t>(f.channels, 2);
    const size_t frames = n / frame;
    out.reserve(frames * keep);
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < keep; ++c) {
            const uint8_t* s = p + i * frame + c * bytes;
            out.push_back(PcmSample(s, f));
        }
}

constexpr int kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// One channel's decoder: the last sample and its place in the step table. Each nibble depends on
// those before it, so they must be decoded in order.
struct RImaState {
    int pred = 0, index = 0;
    int Next(int nibble) {
        const int step = kImaSteps[index];
        // The low three bits add fractions of the step and bit 3 is the sign. From pred 0 and
        // index 0 (step 7), nibble 7 gives 0 + 1 + 3 + 7 = 11, and the index rises to 8, where the
        // step is 16.
        int diff = step >> 3;
        if (nibble & 1) diff += step >> 2;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 4) diff += step;
        pred = std::clamp(pred + ((nibble & 8) ? -diff : diff), -32768, 32767);
        index = std::clamp(index + kImaIndex[nibble & 7], 0, 88);
        return pred;
    }
};

// Each block starts afresh from its own header, so damage does not spread to the next one. An
// incomplete last block is dropped.
void DecodeIma(const uint8_t* p, size_t n, const RWavFormat& f, std::vector<float>& out) {
    const size_t ch = f.channels, block = f.blockAlign;
    // The size must be a header of 4 bytes per channel plus whole groups. The minimum also keeps
    // the block loop advancing.
    if (ch > 2 || block < 4 * ch || (block - 4 * ch) % (4 * ch) != 0) return;
    for (size_t b = 0; b + block <= n; b += block) {
        const uint8_t* s = p + b;
        RImaState st[2];
        for (size_t c = 0; c < ch; ++c) {
            st[c].pred = int16_t(U16(s + 4 * c));
            // The index comes from the file and is clamped because it addresses the 89-entry step
            // table.
            st[c].index = std::clamp<int>(s[4 * c + 2], 0, 88);
            out.push_back(float(st[c].pred) / 32768);
        }
        // After the headers: groups of 4 bytes (8 samples) per channel, interleaved.
        const uint8_t* d = s + 4 * ch;
        // A mono block of 36 bytes has 8 groups, giving 64 samples plus the one from the header.
        const size_t groups = (block - 4 * ch) / (4 * ch);
        for (size_t g = 0; g < groups; ++g) {
            // A group holds 8 samples of one channel in a row, so they are gathered here and then
            // written out frame by frame.
            float tmp[2][8];
            for (size_t c = 0; c < ch; ++c)
                for (int k = 0; k < 4; ++k) {
                    const uint8_t byte = d[(g * ch + c) * 4 + size_t(k)];
                    tmp[c][2 * k] = float(st[c].Next(byte & 15)) / 32768;
                    tmp[c][2 * k + 1] = float(st[c].Next(byte >> 4)) / 32768;
                }
            for (int k = 0; k < 8; ++k)
                for (size_t c = 0; c < ch; ++c) out.push_back(tmp[c][k]);
        }
    }
}

// Step factors in 256ths, indexed by the raw nibble: 230 shrinks the step to about 0.9, 768
// triples it.
constexpr int kMsAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                              768, 614, 512, 409, 307, 230, 230, 230};

// Predicts each sample from the previous two with a coefficient pair chosen per block and channel,
// then adds the nibble times the step. The header takes 7 bytes per channel and holds the first
// two samples.
void DecodeMsAdpcm(const uint8_t* p, size_t n, const RWavFormat& f, std::vector<float>& out) {
    const size_t ch = f.channels, block = f.blockAlign;
    const size_t pairs = f.msCoefs.size() / 2;
    if (ch > 2 || block < 7 * ch || pairs == 0) return;
    for (size_t b = 0; b + block <= n; b += block) {
        const uint8_t* s = p + b;
        int coef[2][2], delta[2], s1[2], s2[2];
        for (size_t c = 0; c < ch; ++c) {
            // An index past the table uses its last pair; the check above ensured there is one.
            const size_t pi = std::min<size_t>(s[c], pairs - 1);
            coef[c][0] = f.msCoefs[2 * pi];
            coef[c][1] = f.msCoefs[2 * pi + 1];
            delta[c] = std::clamp<int>(int16_t(U16(s + ch + 2 * c)), 16, 1 << 20);
            s1[c] = int16_t(U16(s + 3 * ch + 2 * c));
            s2[c] = int16_t(U16(s + 5 * ch + 2 * c));
        }
        // s2 is the older of the two header samples, so it goes out first.
        for (size_t c = 0; c < ch; ++c) out.push_back(float(s2[c]) / 32768);
        for (size_t c = 0; c < ch; ++c) out.push_back(float(s1[c]) / 32768);
        for (size_t i = 7 * ch; i < block; ++i) {
            for (int half = 0; half < 2; ++half) {
                // The high nibble comes first; in stereo it is the left channel and the low one
                // the right.
                const size_t c = ch == 2 ? size_t(half) : 0;
                const int nib = half == 0 ? s[i] >> 4 : s[i] & 15;
                // 64 bits, because the sum of two products of 16-bit values can exceed 32.
                const int64_t pred =
                    (int64_t(s1[c]) * coef[c][0] + int64_t(s2[c]) * coef[c][1]) / 256;
                // Nibbles 8 to 15 stand for -8 to -1. With a prediction of 0 and a step of 16,
                // nibble 8 gives -128 and the next step is 768 * 16 / 256 = 48.
                const int v = int(std::clamp<int64_t>(
                    pred + int64_t(nib >= 8 ? nib - 16 : nib) * delta[c], -32768, 32767));
                s2[c] = s1[c];
                s1[c] = v;
                // Damaged data can make the step grow without end: it is held
                // where a sample can no longer tell the difference.
                delta[c] = std::clamp(kMsAdapt[nib] * delta[c] / 256, 16, 1 << 20);
                out.push_back(float(v) / 32768);
            }
        }
    }
}

}  // namespace

// Walks the chunks after the 12-byte header and decodes the first data chunk that yields samples.
// A format chunk must come before it, and unknown chunks are skipped.
RAudioData DecodeWav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return {};
    RWavFormat f;
    bool haveFormat = false;
    std::vector<float> samples;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        // A chunk claiming more than is there is cut at the end of the file.
        const size_t size = std::min<size_t>(U32(chunk + 4), bytes.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            haveFormat = ReadFormat(chunk + 8, size, f);
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat && samples.empty()) {
            if (f.tag == 1 || f.tag == 3)
                DecodePcm(chunk + 8, size, f, samples);
            else if (f.tag == 0x11)
                DecodeIma(chunk + 8, size, f, samples);
            else if (f.tag == 2)
                DecodeMsAdpcm(chunk + 8, size, f, samples);
        }
        // Chunks are padded to an even length, and the padding is not part of the stated size.
        pos += 8 + size + (size & 1);
    }
    // Must match what the decoder wrote: DecodePcm keeps at most two channels, while the ADPCM
    // decoders write them all and produce nothing for more than two.
    const int32_t channels =
        f.tag == 1 || f.tag == 3 ? std::min<int32_t>(f.channels, 2) : f.channels;
    RAudioData d;
    if (!samples.empty()) d.clip = MakeClip(std::move(samples), channels, int32_t(f.rate));
    return d;
}

}  // namespace qr
