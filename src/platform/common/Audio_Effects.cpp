#include "platform/common/Audio_Effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qr {

namespace {

constexpr float kRate = float(kAudioRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

struct RFxField {
    float min, max, def;
};

// Ranges and defaults of each effect's record, field by field. ORDER AudioEffect
struct RFxLayout {
    int count;
    RFxField f[RAudioFxParams::kMaxFields];
};
constexpr RFxLayout kLayouts[] = {
    // chorus: wet/dry %, depth %, feedback %, frequency Hz, waveform (0 triangle, 1 sine),
    // delay ms, phase (0..4: -180, -90, 0, 90, 180 degrees)
    {7,
     {{0, 100, 50}, {0, 100, 10}, {-99, 99, 25}, {0, 10, 1.1f}, {0, 1, 1}, {0, 20, 16}, {0, 4, 3}}},
    // echo: wet/dry %, feedback %, left delay ms, right delay ms, pan delay (swap)
    {5, {{0, 100, 50}, {0, 100, 50}, {1, 2000, 500}, {1, 2000, 500}, {0, 1, 0}}},
    // flanger: as chorus; delay up to 4 ms
    {7,
     {{0, 100, 50},
      {0, 100, 100},
      {-99, 99, -50},
      {0, 10, 0.25f},
      {0, 1, 1},
      {0, 4, 2},
      {0, 4, 2}}},
    // gargle: rate Hz, wave shape (0 triangle, 1 square)
    {2, {{1, 1000, 20}, {0, 1, 0}}},
    // parametric equaliser: centre Hz, bandwidth semitones, gain dB
    {3, {{80, 16000, 8000}, {1, 36, 12}, {-15, 15, 0}}},
    // reverb: input gain dB, reverb mix dB, reverb time ms, high-frequency time ratio
    {4, {{-96, 0, 0}, {-96, 0, 0}, {0.001f, 3000, 1000}, {0.001f, 0.999f, 0.001f}}},
    // compressor: gain dB, attack ms, release ms, threshold dB, ratio, pre-delay ms
    {6, {{-60, 60, 0}, {0.01f, 500, 10}, {50, 3000, 200}, {-60, 0, -20}, {1, 100, 3}, {0, 4, 4}}},
    // distortion: gain dB, edge %, post-EQ centre Hz, post-EQ bandwidth Hz, pre-lowpass cutoff Hz
    {5, {{-60, 0, -18}, {0, 100, 15}, {100, 8000, 2400}, {100, 8000, 2400}, {100, 8000, 8000}}},
    // environmental reverb: room, room HF (mB), rolloff, decay time s, decay HF ratio,
    // reflections mB, reflections delay s, reverb mB, reverb delay s, diffusion %,
    // density %, HF reference Hz
    {12,
     {{-10000, 0, -1000},
      {-10000, 0, -100},
      {0, 10, 0},
      {0.1f, 20, 1.49f},
      {0.1f, 2, 0.83f},
      {-10000, 1000, -2602},
      {0, 0.3f, 0.007f},
      {-10000, 2000, 200},
      {0, 0.1f, 0.011f},
      {0, 100, 100},
      {0, 100, 100},
      {20, 20000, 5000}}},
};
static_assert(std::size(kLayouts) == AUDIO_FX_COUNT);

float DbToGain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// A power-of-two ring of stereo frames, read back at fractional delays.
class CDelayLine {
public:
    explicit CDelayLine(int32_t maxFrames) {
        size_t n = 1;
        while (n < size_t(maxFrames) + 4) n <<= 1;
        m_buf.assign(n * 2, 0.0f);
        m_mask = n - 1;
    }
    void Write(float l, float r) {
        m_pos = (m_pos + 1) & m_mask;
        m_buf[m_pos * 2] = l;
        m_buf[m_pos * 2 + 1] = r;
    }
    /// The sample of channel `c` written `delay` frames ago (linear between frames).
    float Read(int c, float delay) const {
        const float d = std::clamp(delay, 0.0f, float(m_mask - 2));
        const size_t i = size_t(d);
        const float frac = d - float(i);
        const float a = m_buf[((m_pos - i) & m_mask) * 2 + size_t(c)];
        const float b = m_buf[((m_pos - i - 1) & m_mask) * 2 + size_t(c)];
        return a + (b - a) * frac;
    }

private:
    std::vector<float> m_buf;
    size_t m_mask = 0;
    size_t m_pos = 0;
};

// Triangle or sine in -1..1 at phase 0..1.
float Lfo(bool sine, float phase) {
    if (sine) return std::sin(kTwoPi * phase);
    const float p = phase - std::floor(phase);
    return p < 0.25f ? 4 * p : p < 0.75f ? 2 - 4 * p : 4 * p - 4;
}

// Chorus and flanger: a delay line swept by an LFO, the two channels apart by
// the phase field, fed back into itself.
class CModulatedDelay : public CAudioEffect {
public:
    explicit CModulatedDelay(float maxDelayMs)
        : m_line(int32_t(maxDelayMs * 2 * kRate / 1000) + 8) {}
    void Set(const RAudioFxParams& p) override {
        m_wet = p.field[0] / 100;
        m_depth = p.field[1] / 100;
        m_feedback = p.field[2] / 100;
        m_step = p.field[3] / kRate;
        m_sine = p.field[4] >= 0.5f;
        m_delay = p.field[5] * kRate / 1000;
        m_phaseR = (std::round(p.field[6]) - 2) * 0.25f;
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i) {
            float* s = lr + 2 * i;
            const float dl = m_delay * (1 + m_depth * Lfo(m_sine, m_phase));
            const float dr = m_delay * (1 + m_depth * Lfo(m_sine, m_phase + m_phaseR));
            const float wl = m_line.Read(0, dl), wr = m_line.Read(1, dr);
            m_line.Write(s[0] + m_feedback * wl, s[1] + m_feedback * wr);
            s[0] = s[0] * (1 - m_wet) + wl * m_wet;
            s[1] = s[1] * (1 - m_wet) + wr * m_wet;
            m_phase += m_step;
            if (m_phase >= 1) m_phase -= 1;
        }
    }

private:
    CDelayLine m_line;
    float m_wet = 0, m_depth = 0, m_feedback = 0, m_step = 0, m_delay = 0, m_phaseR = 0;
    float m_phase = 0;
    bool m_sine = true;
};

class CEcho : public CAudioEffect {
public:
    CEcho() : m_line(int32_t(2000 * kRate / 1000) + 8) {}
    void Set(const RAudioFxParams& p) override {
        m_wet = p.field[0] / 100;
        m_feedback = p.field[1] / 100;
        m_delayL = p.field[2] * kRate / 1000;
        m_delayR = p.field[3] * kRate / 1000;
        m_swap = p.field[4] >= 0.5f;
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i) {
            float* s = lr + 2 * i;
            const float wl = m_line.Read(0, m_delayL - 1), wr = m_line.Read(1, m_delayR - 1);
            // With the pan delay the echoes cross from side to side.
            const float fl = m_swap ? wr : wl, fr = m_swap ? wl : wr;
            m_line.Write(s[0] + m_feedback * fl, s[1] + m_feedback * fr);
            s[0] = s[0] * (1 - m_wet) + wl * m_wet;
            s[1] = s[1] * (1 - m_wet) + wr * m_wet;
        }
    }

private:
    CDelayLine m_line;
    float m_wet = 0, m_feedback = 0, m_delayL = 1, m_delayR = 1;
    bool m_swap = false;
};

// Amplitude modulation by a triangle or square wave between 0 and 1.
class CGargle : public CAudioEffect {
public:
    void Set(const RAudioFxParams& p) override {
        m_step = std::round(p.field[0]) / kRate;
        m_square = p.field[1] >= 0.5f;
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i) {
            const float m =
                m_square ? (m_phase < 0.5f ? 1.0f : 0.0f) : 1 - std::fabs(2 * m_phase - 1);
            lr[2 * i] *= m;
            lr[2 * i + 1] *= m;
            m_phase += m_step;
            if (m_phase >= 1) m_phase -= 1;
        }
    }

private:
    float m_step = 0, m_phase = 0;
    bool m_square = false;
};

// A stereo biquad in direct form I.
struct RBiquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};

    float Run(int c, float x) {
        const float y = b0 * x + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
        x2[c] = x1[c];
        x1[c] = x;
        y2[c] = y1[c];
        y1[c] = std::fabs(y) < 1e-20f ? 0.0f : y;
        return y1[c];
    }
    void Normalise(float a0) {
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }
    /// Peaking filter: `gainDb` at `centre`, `octaves` wide.
    void Peaking(float centre, float octaves, float gainDb) {
        const float a = std::pow(10.0f, gainDb / 40), w = kTwoPi * centre / kRate;
        const float alpha =
            std::sin(w) * std::sinh(std::numbers::ln2_v<float> / 2 * octaves * w / std::sin(w));
        b0 = 1 + alpha * a;
        b1 = -2 * std::cos(w);
        b2 = 1 - alpha * a;
        a1 = -2 * std::cos(w);
        a2 = 1 - alpha / a;
        Normalise(1 + alpha / a);
    }
    /// Band pass with unit gain at `centre`, `width` Hz wide.
    void BandPass(float centre, float width) {
        const float w = kTwoPi * centre / kRate, alpha = std::sin(w) * width / (2 * centre);
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
        a1 = -2 * std::cos(w);
        a2 = 1 - alpha;
        Normalise(1 + alpha);
    }
};

class CEqualizer : public CAudioEffect {
public:
    void Set(const RAudioFxParams& p) override {
        m_filter.Peaking(p.field[0], p.field[1] / 12, p.field[2]);
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < 2 * frames; i += 2) {
            lr[i] = m_filter.Run(0, lr[i]);
            lr[i + 1] = m_filter.Run(1, lr[i + 1]);
        }
    }

private:
    RBiquad m_filter;
};

// Envelope follower on the louder channel, a gain computer above the
// threshold, and the signal delayed by the pre-delay so the gain leads it.
class CCompressor : public CAudioEffect {
public:
    CCompressor() : m_line(int32_t(4 * kRate / 1000) + 8) {}
    void Set(const RAudioFxParams& p) override {
        m_makeup = DbToGain(p.field[0]);
        m_attack = std::exp(-1000 / (p.field[1] * kRate));
        m_release = std::exp(-1000 / (p.field[2] * kRate));
        m_threshold = p.field[3];
        m_slope = 1 - 1 / p.field[4];
        m_delay = p.field[5] * kRate / 1000;
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < frames; ++i) {
            float* s = lr + 2 * i;
            const float level = std::max(std::fabs(s[0]), std::fabs(s[1]));
            const float k = level > m_env ? m_attack : m_release;
            m_env = level + k * (m_env - level);
            const float db = 20 * std::log10(std::max(m_env, 1e-9f));
            const float reduce = db > m_threshold ? (db - m_threshold) * m_slope : 0.0f;
            const float g = DbToGain(-reduce) * m_makeup;
            m_line.Write(s[0], s[1]);
            s[0] = m_line.Read(0, m_delay) * g;
            s[1] = m_line.Read(1, m_delay) * g;
        }
    }

private:
    CDelayLine m_line;
    float m_makeup = 1, m_attack = 0, m_release = 0, m_threshold = 0, m_slope = 0, m_delay = 0;
    float m_env = 0;
};

class CDistortion : public CAudioEffect {
public:
    void Set(const RAudioFxParams& p) override {
        m_gain = DbToGain(p.field[0]);
        m_drive = 1 + p.field[1] / 100 * 30;
        m_post.BandPass(p.field[2], p.field[3]);
        m_lowpass = 1 - std::exp(-kTwoPi * p.field[4] / kRate);
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < 2 * frames; ++i) {
            const int c = i & 1;
            m_lp[c] += m_lowpass * (lr[i] - m_lp[c]);
            const float shaped = std::tanh(m_lp[c] * m_drive);
            lr[i] = m_post.Run(c, shaped) * m_gain;
        }
    }

private:
    RBiquad m_post;
    float m_gain = 1, m_drive = 1, m_lowpass = 1;
    float m_lp[2] = {};
};

// A reverb of parallel damped comb filters into series all-passes per channel.
class CFreeverb {
public:
    CFreeverb() {
        for (int c = 0; c < 2; ++c) {
            for (int k = 0; k < kCombs; ++k)
                m_comb[c][k].assign(size_t(Scale(kCombFrames[k] + 23 * c)), 0.0f);
            for (int k = 0; k < kAllpasses; ++k)
                m_allpass[c][k].assign(size_t(Scale(kAllpassFrames[k] + 23 * c)), 0.0f);
        }
    }
    /// `decaySeconds` to fall by 60 dB; `damp` 0..1 takes the highs away faster.
    void Tune(float decaySeconds, float damp) {
        for (int k = 0; k < kCombs; ++k) {
            const float seconds = float(m_comb[0][k].size()) / kRate;
            m_feedback[k] = std::pow(10.0f, -3 * seconds / std::max(decaySeconds, 1e-4f));
        }
        m_damp = std::clamp(damp, 0.0f, 0.99f);
    }
    /// The wet signal for one input frame.
    void Run(float inL, float inR, float& outL, float& outR) {
        const float in[2] = {inL, inR};
        float out[2];
        for (int c = 0; c < 2; ++c) {
            float sum = 0;
            for (int k = 0; k < kCombs; ++k) {
                std::vector<float>& b = m_comb[c][k];
                size_t& p = m_combPos[c][k];
                const float y = b[p];
                m_store[c][k] = y * (1 - m_damp) + m_store[c][k] * m_damp;
                b[p] = in[c] * 0.015f + m_store[c][k] * m_feedback[k];
                p = p + 1 == b.size() ? 0 : p + 1;
                sum += y;
            }
            for (int k = 0; k < kAllpasses; ++k) {
                std::vector<float>& b = m_allpass[c][k];
                size_t& p = m_allpassPos[c][k];
                const float y = b[p];
                b[p] = sum + y * 0.5f;
                sum = y - sum;
                p = p + 1 == b.size() ? 0 : p + 1;
            }
            out[c] = sum;
        }
        outL = out[0];
        outR = out[1];
    }

private:
    static constexpr int kCombs = 8, kAllpasses = 4;
    static constexpr int kCombFrames[kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr int kAllpassFrames[kAllpasses] = {556, 441, 341, 225};
    static int Scale(int frames44k) { return frames44k * kAudioRate / 44100; }
    std::vector<float> m_comb[2][kCombs];
    std::vector<float> m_allpass[2][kAllpasses];
    size_t m_combPos[2][kCombs] = {};
    size_t m_allpassPos[2][kAllpasses] = {};
    float m_store[2][kCombs] = {};
    float m_feedback[kCombs] = {};
    float m_damp = 0;
};

class CReverb : public CAudioEffect {
public:
    void Set(const RAudioFxParams& p) override {
        m_in = DbToGain(p.field[0]);
        m_mix = DbToGain(p.field[1]);
        m_verb.Tune(p.field[2] / 1000, 1 - p.field[3]);
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < 2 * frames; i += 2) {
            float wl, wr;
            const float l = lr[i] * m_in, r = lr[i + 1] * m_in;
            m_verb.Run(l, r, wl, wr);
            lr[i] = l + wl * m_mix;
            lr[i + 1] = r + wr * m_mix;
        }
    }

private:
    CFreeverb m_verb;
    float m_in = 1, m_mix = 1;
};

// The environmental reverb: the room level on the dry path, the reverb level
// and decay on the tail; the reflections arrive as one early tap.
class CEnvReverb : public CAudioEffect {
public:
    CEnvReverb() : m_early(int32_t(0.3f * kRate) + 8) {}
    void Set(const RAudioFxParams& p) override {
        m_room = DbToGain(p.field[0] / 100);
        m_reflections = DbToGain(p.field[5] / 100);
        m_earlyDelay = p.field[6] * kRate;
        m_reverb = DbToGain(p.field[7] / 100) * m_room;
        m_verb.Tune(p.field[3], 1 - p.field[4] / 2);
    }
    void Process(float* lr, int32_t frames) override {
        for (int32_t i = 0; i < 2 * frames; i += 2) {
            float wl, wr;
            m_early.Write(lr[i], lr[i + 1]);
            const float el = m_early.Read(0, m_earlyDelay), er = m_early.Read(1, m_earlyDelay);
            m_verb.Run(el, er, wl, wr);
            lr[i] += el * m_reflections * m_room + wl * m_reverb;
            lr[i + 1] += er * m_reflections * m_room + wr * m_reverb;
        }
    }

private:
    CDelayLine m_early;
    CFreeverb m_verb;
    float m_room = 1, m_reflections = 0, m_earlyDelay = 0, m_reverb = 0;
};

std::unique_ptr<CAudioEffect> NewEffect(EAudioEffect fx) {
    switch (fx) {
        case AUDIO_FX_CHORUS:
            return std::make_unique<CModulatedDelay>(20.0f);
        case AUDIO_FX_ECHO:
            return std::make_unique<CEcho>();
        case AUDIO_FX_FLANGER:
            return std::make_unique<CModulatedDelay>(4.0f);
        case AUDIO_FX_GARGLE:
            return std::make_unique<CGargle>();
        case AUDIO_FX_EQUALIZER:
            return std::make_unique<CEqualizer>();
        case AUDIO_FX_REVERB:
            return std::make_unique<CReverb>();
        case AUDIO_FX_COMPRESSOR:
            return std::make_unique<CCompressor>();
        case AUDIO_FX_DISTORTION:
            return std::make_unique<CDistortion>();
        case AUDIO_FX_ENV_REVERB:
            return std::make_unique<CEnvReverb>();
        case AUDIO_FX_COUNT:
            break;
    }
    return nullptr;
}

}  // namespace

RAudioFxParams AudioFxDefaults(EAudioEffect fx) {
    RAudioFxParams p;
    const RFxLayout& l = kLayouts[fx];
    for (int i = 0; i < l.count; ++i) p.field[i] = l.f[i].def;
    return p;
}

bool AudioFxValid(EAudioEffect fx, const RAudioFxParams& p) {
    const RFxLayout& l = kLayouts[fx];
    for (int i = 0; i < l.count; ++i)
        if (!(p.field[i] >= l.f[i].min && p.field[i] <= l.f[i].max)) return false;
    return true;
}

std::unique_ptr<CAudioEffect> MakeAudioEffect(EAudioEffect fx) {
    std::unique_ptr<CAudioEffect> e = NewEffect(fx);
    if (e) e->Set(AudioFxDefaults(fx));
    return e;
}

}  // namespace qr
