// Offline mixes of the audio mixer, measured: levels, fades, pan, master gain,
// the effects' marks, 3D attenuation, and the decoders on good and bad bytes.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/Audio_Test_Wav.h"
#include "platform/Platform_Audio.h"

namespace qr {
namespace {

constexpr double kPi = std::numbers::pi;

// A stereo clip: the same sine on both sides (or a constant when freq is 0).
RAudioData Tone(double freq, double amplitude, int64_t frames) {
    auto clip = std::make_shared<RAudioClip>();
    clip->samples.resize(size_t(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const double v =
            freq > 0 ? amplitude * std::sin(2 * kPi * freq * double(i) / kAudioRate) : amplitude;
        clip->samples[size_t(2 * i)] = clip->samples[size_t(2 * i + 1)] = float(v);
    }
    RAudioData d;
    d.clip = clip;
    return d;
}

// The mix as doubles, for measuring.
std::vector<double> Mix(AudioMixer& m, int64_t frames) {
    std::vector<float> out(size_t(frames) * 2);
    m.Render(out.data(), int32_t(frames));
    return std::vector<double>(out.begin(), out.end());
}

// Peak of one channel (0 left, 1 right) over frames [from, to).
double Peak(const std::vector<double>& s, int c, int64_t from, int64_t to) {
    double p = 0;
    for (int64_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[size_t(2 * i + c)]));
    return p;
}

// Magnitude of `freq` in channel 0 over frames [from, to), by a Goertzel filter,
// scaled so that a sine of amplitude A gives A.
double Goertzel(const std::vector<double>& s, double freq, int64_t from, int64_t to) {
    const double w = 2 * kPi * freq / kAudioRate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int64_t i = from; i < to; ++i) {
        const double s0 = s[size_t(2 * i)] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(to - from);
}

double Db(double ratio) {
    return 20 * std::log10(ratio);
}

TEST(AudioMixer, PlaysOverlapAndEnd) {
    AudioMixer m;
    const int32_t v = m.NewVoice(Tone(0, 0.25, 1000), false);
    m.Play(v, false, false);
    EXPECT_TRUE(m.IsPlaying(v));  // before the audio thread took the command
    auto a = Mix(m, 100);
    m.Play(v, false, false);  // a second play overlaps the first
    auto b = Mix(m, 2000);
    EXPECT_NEAR(a[0], 0.25, 1e-6);
    EXPECT_NEAR(b[0], 0.5, 1e-6);         // both plays sum
    EXPECT_NEAR(b[2 * 950], 0.25, 1e-6);  // the first ended at 1000
    EXPECT_NEAR(b[2 * 1500], 0.0, 1e-6);  // the second at 1100
    EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixer, LoopsStopAndPrimaryReplaces) {
    AudioMixer m;
    const int32_t loop = m.NewVoice(Tone(0, 0.25, 300), false);
    m.Play(loop, true, false);
    auto s = Mix(m, 5000);
    EXPECT_NEAR(Peak(s, 0, 4000, 5000), 0.25, 1e-6);
    EXPECT_TRUE(m.IsPlaying(loop));
    m.Stop(loop);
    EXPECT_FALSE(m.IsPlaying(loop));
    EXPECT_EQ(Peak(Mix(m, 100), 0, 0, 100), 0.0);

    const int32_t first = m.NewVoice(Tone(0, 0.25, 48000), false);
    const int32_t second = m.NewVoice(Tone(0, 0.125, 48000), false);
    m.Play(first, true, true);
    Mix(m, 100);
    m.Play(second, true, true);
    EXPECT_FALSE(m.IsPlaying(first));  // at once, before the audio thread took the command
    s = Mix(m, 100);
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_TRUE(m.IsPlaying(second));
    EXPECT_NEAR(s[0], 0.125, 1e-6);
}

TEST(AudioMixer, VolumeFadeAndPanLaw) {
    AudioMixer m;
    const int32_t v = m.NewVoice(Tone(0, 0.5, 96000), false);
    m.Play(v, true, false);
    m.SetVolume(v, -9600, 0);  // the engine's volume 0: -96 dB, not silence
    auto s = Mix(m, 256);
    EXPECT_NEAR(Db(s[0] / 0.5), -96.0, 0.01);
    EXPECT_GT(s[0], 0.0f);

    m.SetVolume(v, 0, 0);
    m.SetVolume(v, -2000, 100);  // -20 dB in 100 ms
    s = Mix(m, 9600);
    EXPECT_NEAR(Db(s[2 * 2399] / 0.5), -10.0, 0.3);  // half way in decibels
    EXPECT_NEAR(Db(s[2 * 4800] / 0.5), -20.0, 0.05);
    EXPECT_NEAR(Db(s[2 * 9000] / 0.5), -20.0, 0.01);

    struct {
        int32_t pan;
        double leftDb, rightDb;
    } const cases[] = {{0, 0, 0}, {10000, -100, 0}, {-2000, 0, -20}, {600, -6, 0}};
    for (const auto& c : cases) {
        m.SetVolume(v, 0, 0);
        m.SetPan(v, c.pan);
        s = Mix(m, 256);
        EXPECT_NEAR(Db(s[0] / 0.5), c.leftDb, 0.01) << c.pan;
        EXPECT_NEAR(Db(s[1] / 0.5), c.rightDb, 0.01) << c.pan;
    }
}

TEST(AudioMixer, MasterGainAndLimiter) {
    AudioMixer m;
    const int32_t v = m.NewVoice(Tone(0, 0.05, 96000), false);
    m.Play(v, true, false);
    m.SetMasterVolume(1000);  // +10 dB
    auto s = Mix(m, 256);
    EXPECT_NEAR(Db(s[0] / 0.05), 10.0, 0.01);

    // Far past full scale: the limiter holds the output at 0 dBFS.
    const int32_t loud = m.NewVoice(Tone(440, 4.0, 96000), false);
    m.Play(loud, true, false);
    s = Mix(m, 48000);
    EXPECT_LE(Peak(s, 0, 0, 48000), 1.0);
    EXPECT_GT(Peak(s, 0, 40000, 48000), 0.9);
}

// A voice with one effect at `params`, fed `input`; the mix of `frames`.
std::vector<double> WithEffect(EAudioEffect fx, const RAudioFxParams& params, RAudioData input,
                               int64_t frames) {
    AudioMixer m;
    const int32_t v = m.NewVoice(std::move(input), false);
    m.SetEffects(v, 1u << fx);
    EXPECT_TRUE(m.SetEffectParams(v, fx, params));
    m.Play(v, false, false);
    return Mix(m, frames);
}

TEST(AudioEffects, EchoRepeatsAfterItsDelay) {
    RAudioFxParams p = AudioFxDefaults(AUDIO_FX_ECHO);
    p.field[1] = 0;                 // no feedback: one echo
    p.field[2] = p.field[3] = 100;  // 100 ms on both sides
    auto s = WithEffect(AUDIO_FX_ECHO, p, Tone(0, 1.0, 48), 9600);
    EXPECT_NEAR(s[0], 0.5, 1e-3);                    // the dry half
    EXPECT_NEAR(Peak(s, 0, 100, 4790), 0.0, 1e-3);   // silence until the echo
    EXPECT_NEAR(Peak(s, 0, 4800, 4840), 0.5, 0.02);  // the wet half, 4800 frames on
}

TEST(AudioEffects, EqualizerGainAtItsCentre) {
    RAudioFxParams p = AudioFxDefaults(AUDIO_FX_EQUALIZER);
    p.field[0] = 1000;
    p.field[2] = 12;
    auto s = WithEffect(AUDIO_FX_EQUALIZER, p, Tone(1000, 0.1, 48000), 48000);
    EXPECT_NEAR(Db(Goertzel(s, 1000, 24000, 48000) / 0.1), 12.0, 0.3);
    p.field[2] = -15;
    s = WithEffect(AUDIO_FX_EQUALIZER, p, Tone(1000, 0.1, 48000), 48000);
    EXPECT_NEAR(Db(Goertzel(s, 1000, 24000, 48000) / 0.1), -15.0, 0.3);
    // Four octaves away the band leaves the sound alone.
    s = WithEffect(AUDIO_FX_EQUALIZER, p, Tone(16000, 0.1, 48000), 48000);
    EXPECT_NEAR(Db(Goertzel(s, 16000, 24000, 48000) / 0.1), 0.0, 1.0);
}

TEST(AudioEffects, CompressorReducesAboveThreshold) {
    RAudioFxParams p = AudioFxDefaults(AUDIO_FX_COMPRESSOR);
    p.field[3] = -20;  // threshold
    p.field[4] = 4;    // ratio: 20 dB over becomes 5 dB over, 15 dB less
    auto s = WithEffect(AUDIO_FX_COMPRESSOR, p, Tone(1000, 1.0, 96000), 96000);
    EXPECT_NEAR(Db(Goertzel(s, 1000, 48000, 96000)), -15.0, 1.0);
    // Below the threshold nothing changes.
    s = WithEffect(AUDIO_FX_COMPRESSOR, p, Tone(1000, 0.05, 96000), 96000);
    EXPECT_NEAR(Db(Goertzel(s, 1000, 48000, 96000) / 0.05), 0.0, 0.2);
}

TEST(AudioEffects, GargleModulatesAtItsRate) {
    RAudioFxParams p = AudioFxDefaults(AUDIO_FX_GARGLE);
    p.field[0] = 20;  // Hz: a triangle of 2400 frames
    auto s = WithEffect(AUDIO_FX_GARGLE, p, Tone(0, 1.0, 48000), 48000);
    std::vector<int64_t> troughs;
    for (int64_t i = 1; i < 48000; ++i)
        if (s[size_t(2 * i)] < 1e-3 && s[size_t(2 * i - 2)] >= 1e-3) troughs.push_back(i);
    ASSERT_GE(troughs.size(), 10u);
    for (size_t k = 1; k < troughs.size(); ++k)
        EXPECT_NEAR(double(troughs[k] - troughs[k - 1]), 2400, 2);
    EXPECT_NEAR(Peak(s, 0, 0, 2400), 1.0, 1e-3);
}

TEST(AudioEffects, EveryEffectRunsAtItsDefaultsAndRefusesOutOfRange) {
    for (int fx = 0; fx < AUDIO_FX_COUNT; ++fx) {
        const EAudioEffect e = EAudioEffect(fx);
        auto s = WithEffect(e, AudioFxDefaults(e), Tone(440, 0.5, 24000), 48000);
        EXPECT_GT(Peak(s, 0, 0, 24000), 0.01) << fx;
        for (double v : s) ASSERT_TRUE(std::isfinite(v)) << fx;
    }
    struct {
        EAudioEffect fx;
        int field;
        float value;
    } const bad[] = {
        {AUDIO_FX_CHORUS, 0, 101},   {AUDIO_FX_CHORUS, 6, 5},        {AUDIO_FX_ECHO, 2, 0.5f},
        {AUDIO_FX_FLANGER, 5, 4.5f}, {AUDIO_FX_GARGLE, 0, 0},        {AUDIO_FX_EQUALIZER, 0, 79},
        {AUDIO_FX_REVERB, 0, 1},     {AUDIO_FX_COMPRESSOR, 4, 0.5f}, {AUDIO_FX_COMPRESSOR, 1, NAN},
        {AUDIO_FX_DISTORTION, 0, 1}, {AUDIO_FX_ENV_REVERB, 3, 21},
    };
    for (const auto& b : bad) {
        RAudioFxParams p = AudioFxDefaults(b.fx);
        EXPECT_TRUE(AudioFxValid(b.fx, p));
        p.field[b.field] = b.value;
        EXPECT_FALSE(AudioFxValid(b.fx, p)) << b.fx << " field " << b.field;
    }
}

TEST(AudioEffects, ParametersReachOnlyEffectsInTheChain) {
    AudioMixer m;
    const int32_t v = m.NewVoice(Tone(440, 0.5, 4800), false);
    m.SetEffects(v, 1u << AUDIO_FX_CHORUS | 1u << AUDIO_FX_ECHO);
    EXPECT_TRUE(m.SetEffectParams(v, AUDIO_FX_CHORUS, AudioFxDefaults(AUDIO_FX_CHORUS)));
    EXPECT_TRUE(m.SetEffectParams(v, AUDIO_FX_ECHO, AudioFxDefaults(AUDIO_FX_ECHO)));
    EXPECT_FALSE(m.SetEffectParams(v, AUDIO_FX_FLANGER, AudioFxDefaults(AUDIO_FX_FLANGER)));
    RAudioFxParams bad = AudioFxDefaults(AUDIO_FX_ECHO);
    bad.field[0] = -1;
    EXPECT_FALSE(m.SetEffectParams(v, AUDIO_FX_ECHO, bad));
    m.SetEffects(v, 0);
    EXPECT_FALSE(m.SetEffectParams(v, AUDIO_FX_CHORUS, AudioFxDefaults(AUDIO_FX_CHORUS)));
}

TEST(AudioMixer, SpatialAttenuationConeAndPan) {
    struct {
        float x, z, minD, maxD;
        double leftDb, rightDb;
    } const cases[] = {
        {0, 0.5f, 1, 100, 0, 0},             // inside the minimum distance: full level
        {0, 2, 1, 100, -6.02, -6.02},        // twice the minimum: half
        {0, 8, 2, 100, -12.04, -12.04},      // four times: a quarter
        {0, 50, 1, 10, -20, -20},            // held at the maximum distance
        {3, 0, 1, 100, -200, -9.54 + 3.01},  // to the right: all on the right, constant power
    };
    for (const auto& c : cases) {
        AudioMixer m;
        const int32_t v = m.NewVoice(Tone(0, 0.5, 48000), true);
        RAudio3D p;
        p.position[0] = c.x;
        p.position[2] = c.z;
        p.minDistance = c.minD;
        p.maxDistance = c.maxD;
        m.Set3D(v, p);
        m.Play(v, true, false);
        auto s = Mix(m, 256);
        EXPECT_NEAR(Db(std::max(s[0], 1e-10) / 0.5), c.leftDb, c.leftDb < -150 ? 100 : 0.05)
            << c.x << "," << c.z;
        EXPECT_NEAR(Db(s[1] / 0.5), c.rightDb, 0.05) << c.x << "," << c.z;
    }
    // A cone pointing away: the listener is outside it and hears its outside volume.
    AudioMixer m;
    const int32_t v = m.NewVoice(Tone(0, 0.5, 48000), true);
    RAudio3D p;
    p.position[2] = 1;
    p.coneOrientation[2] = 1;  // away from the listener at the origin
    p.insideAngle = 90;
    p.outsideAngle = 180;
    p.outsideVolume = -2000;
    m.Set3D(v, p);
    m.Play(v, true, false);
    auto s = Mix(m, 256);
    EXPECT_NEAR(Db(s[0] / 0.5), -20, 0.05);
}

TEST(AudioMixer, DopplerRaisesApproachingSounds) {
    AudioMixer m;
    const int32_t v = m.NewVoice(Tone(1000, 0.5, 96000), true);
    RAudio3D p;
    p.position[2] = 1;
    p.velocity[2] = -34.33f;  // toward the listener at a tenth of the speed of sound
    m.Set3D(v, p);
    m.Play(v, true, false);
    auto s = Mix(m, 48000);
    const double f = 1000 * 343.3 / (343.3 - 34.33);
    EXPECT_GT(Goertzel(s, f, 0, 48000), 10 * Goertzel(s, 1000, 0, 48000));
}

// --- decoders ---

TEST(AudioDecode, WavFormatsBecomeStereoAtTheMixRate) {
    std::vector<uint8_t> pcm16;
    for (int i = 0; i < 2400; ++i) Put16(pcm16, uint16_t(int16_t(16384)));
    RAudioData d = DecodeAudio(Wav(1, 1, 24000, 16, 2, pcm16), ".wav");
    ASSERT_TRUE(d.clip);
    EXPECT_NEAR(double(d.clip->Frames()), 4800, 2);
    EXPECT_NEAR(double(d.clip->samples[200]), 0.5, 1e-4);

    std::vector<uint8_t> f32;
    for (float v : {0.25f, -0.25f, 0.75f, -0.75f}) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        Put32(f32, u);
    }
    d = DecodeAudio(Wav(3, 2, 48000, 32, 8, f32), "");
    ASSERT_TRUE(d.clip);
    EXPECT_EQ(d.clip->samples, (std::vector<float>{0.25f, -0.25f, 0.75f, -0.75f}));

    // IMA ADPCM, mono, one block: header sample 1000 at step 0, then 8 nibbles of +7.
    std::vector<uint8_t> ima = {0xE8, 0x03, 0, 0, 0x77, 0x77, 0x77, 0x77};
    d = DecodeAudio(Wav(0x11, 1, 48000, 4, 8, ima, {2, 0, 9, 0}), ".wav");
    ASSERT_TRUE(d.clip);
    ASSERT_EQ(d.clip->Frames(), 9);
    EXPECT_NEAR(double(d.clip->samples[0]) * 32768, 1000, 0.5);
    EXPECT_GT(d.clip->samples[16], d.clip->samples[2]);  // rising by ever larger steps
}

TEST(AudioDecode, DamagedAndForeignBytesPlayNothing) {
    std::vector<uint8_t> pcm(400, 0x10);
    std::vector<uint8_t> truncated = Wav(1, 2, 44100, 16, 4, pcm);
    truncated.resize(30);
    std::vector<uint8_t> hugeChunk = Wav(1, 1, 44100, 16, 2, pcm);
    hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xFF;  // data claims 4 GB
    const std::string text = "This is a text file and no sound at all.\n";
    const std::vector<uint8_t> midiTracks = {'M', 'T', 'h', 'd',  0,    0, 0,
                                             6,   0,   1,   0xFF, 0xFF, 0, 96};
    const std::vector<uint8_t> midiLength = {'M', 'T', 'h',  'd',  0,    0,    0,   6,
                                             0,   0,   0,    1,    0,    96,   'M', 'T',
                                             'r', 'k', 0xFF, 0xFF, 0xFF, 0xF0, 0,   0x90};
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* type;
    } const cases[] = {
        {"empty", {}, ".wav"},
        {"truncated wav", truncated, ".wav"},
        {"wrong header", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'A', 'V', 'I', ' '}, ".wav"},
        {"bad format", Wav(1, 0, 44100, 16, 2, pcm), ".wav"},
        {"text called mp3", std::vector<uint8_t>(text.begin(), text.end()), ".mp3"},
        {"ogg header only", {'O', 'g', 'g', 'S', 0, 2, 0, 0}, ".ogg"},
        {"midi, 65535 tracks", midiTracks, ".mid"},
        {"midi, absurd track length", midiLength, ".mid"},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeAudio(c.bytes, c.type).Ok()) << c.name;
    // MS ADPCM whose every nibble grows the step: held in range, never overflowing.
    std::vector<uint8_t> coefs = {7, 0};
    for (int16_t c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232})
        Put16(coefs, uint16_t(c));
    std::vector<uint8_t> block = {0, 0x00, 0x40, 0, 0, 0, 0};  // predictor 0, step 16384
    block.resize(7 + 400, 0x88);
    RAudioData ms = DecodeAudio(Wav(2, 1, 48000, 4, uint16_t(block.size()), block,
                                    [&] {
                                        std::vector<uint8_t> e = {2, 0, uint8_t(2 + 400 * 2), 3};
                                        e.insert(e.end(), coefs.begin(), coefs.end());
                                        return e;
                                    }()),
                                ".wav");
    ASSERT_TRUE(ms.clip);
    for (float v : ms.clip->samples) ASSERT_LE(std::fabs(v), 1.0f);
    // A data chunk that claims more than the file holds plays what is there.
    RAudioData d = DecodeAudio(hugeChunk, ".wav");
    ASSERT_TRUE(d.clip);
    EXPECT_NEAR(double(d.clip->Frames()), 200 * 48000.0 / 44100, 2);
}

// An Ogg Vorbis file of a `freq` Hz sine, mono at 44.1 kHz, `seconds` long.
std::vector<uint8_t> OggTone(double freq, double seconds) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 1, 44100, 0.3f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::vector<uint8_t> out;
    ogg_page og;
    auto flush = [&](bool all) {
        while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.insert(out.end(), og.header, og.header + og.header_len);
            out.insert(out.end(), og.body, og.body + og.body_len);
        }
    };
    ogg_packet h[3];
    vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
    for (ogg_packet& p : h) ogg_stream_packetin(&os, &p);
    flush(true);
    const long total = long(seconds * 44100);
    for (long done = 0;; done += 1024) {
        // A write of 0 frames ends the stream; the encoder then gives its last blocks.
        const long n = std::clamp(total - done, 0L, 1024L);
        float** buf = vorbis_analysis_buffer(&vd, 1024);
        for (long i = 0; i < n; ++i)
            buf[0][i] = float(0.5 * std::sin(2 * kPi * freq * double(done + i) / 44100));
        vorbis_analysis_wrote(&vd, int(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) ogg_stream_packetin(&os, &op);
            flush(false);
        }
        if (n == 0) break;
    }
    flush(true);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

TEST(AudioDecode, OggShortPiecesDecodeWholeLongOnesStream) {
    RAudioData shortPiece = DecodeAudio(OggTone(1000, 1), ".ogg");
    ASSERT_TRUE(shortPiece.clip);
    EXPECT_NEAR(double(shortPiece.clip->Frames()), 48000, 50);
    RAudioData longPiece = DecodeAudio(OggTone(1000, 31), ".ogg");
    ASSERT_TRUE(longPiece.stream);
    for (RAudioData* d : {&shortPiece, &longPiece}) {
        AudioMixer m;
        const int32_t v = m.NewVoice(std::move(*d), false);
        m.Play(v, false, false);
        auto s = Mix(m, 24000);
        EXPECT_NEAR(Db(Goertzel(s, 1000, 4800, 24000) / 0.5), 0.0, 0.5);
        EXPECT_TRUE(m.IsPlaying(v));
    }
}

// A standard MIDI file with one track: a middle C held for half a second.
std::vector<uint8_t> OneNoteMidi() {
    std::vector<uint8_t> track = {0x00, 0xC0, 0x00,  // piano
                                  0x00, 0x90, 60,   100,  0x81, 0x70, 0x80,
                                  60,   0,    0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0,    0,   0,   6,   0,
                              0,   0,   1,   0,   0x60, 'M', 'T', 'r', 'k'};
    b.push_back(0);
    b.push_back(0);
    b.push_back(0);
    b.push_back(uint8_t(track.size()));
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

TEST(AudioDecode, MidiRendersDeterministicSound) {
    std::vector<double> first;
    for (int run = 0; run < 2; ++run) {
        AudioMixer m;
        RAudioData d = DecodeAudio(OneNoteMidi(), ".mid");
        ASSERT_TRUE(d.stream);
        const int32_t v = m.NewVoice(std::move(d), false);
        m.Play(v, false, false);
        auto s = Mix(m, 24000);
        EXPECT_GT(Peak(s, 0, 0, 24000), 0.01);
        if (run == 0)
            first = s;
        else
            EXPECT_EQ(first, s);
    }
}

// Milliseconds until the MIDI piece ends at `tempo` (the synthesiser's
// release tail included), in steps of 10 ms.
int MidiEndMs(double tempo) {
    AudioMixer m;
    m.SetTempo(tempo);
    const int32_t v = m.NewVoice(DecodeAudio(OneNoteMidi(), ".mid"), false);
    m.Play(v, false, false);
    int ms = 0;
    for (; ms < 20000 && (ms == 0 || m.IsPlaying(v)); ms += 10) Mix(m, 480);
    return ms;
}

TEST(AudioDecode, MidiTempoSpeedsThePieceUp) {
    // The note lasts 1.25 s at the file's own tempo: 0.625 s at twice it,
    // 2.5 s at half; the release tail after it changes little (a note held
    // longer has decayed further when it is let go).
    const int normal = MidiEndMs(1), fast = MidiEndMs(2), slow = MidiEndMs(0.5);
    EXPECT_NEAR(normal - fast, 625, 100);
    EXPECT_NEAR(slow - normal, 1250, 100);
}

// MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, joint stereo) whose side
// information is all zero: silence, 1152 samples each.
std::vector<uint8_t> SilentMp3(int frames) {
    std::vector<uint8_t> mp3;
    for (int i = 0; i < frames; ++i) {
        const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x44};
        mp3.insert(mp3.end(), header, header + 4);
        mp3.resize(mp3.size() + 413, 0);
    }
    return mp3;
}

TEST(AudioDecode, Mp3ShortPiecesDecodeWholeLongOnesStream) {
    RAudioData d = DecodeAudio(SilentMp3(10), ".mp3");
    ASSERT_TRUE(d.clip);
    EXPECT_GT(d.clip->Frames(), 8 * 1152 * 48000 / 44100);
    EXPECT_LE(d.clip->Frames(), 10 * 1152 * 48000 / 44100 + 2);
    d = DecodeAudio(SilentMp3(1200), ".mp3");  // 31 seconds
    ASSERT_TRUE(d.stream);
    AudioMixer m;
    const int32_t v = m.NewVoice(std::move(d), false);
    m.Play(v, false, false);
    Mix(m, 48000);
    EXPECT_TRUE(m.IsPlaying(v));
}

TEST(AudioDevice, SdlDeviceMixesOnItsOwnThreadAndFallsBack) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string before = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays to nowhere in real time
    std::string error;
    ASSERT_TRUE(StartAudio(AudioOptions{false, ""}, error)) << error;
    EXPECT_TRUE(TheAudio().Audible());
    AudioMixer& m = TheAudio().Mixer();
    const int32_t v = m.NewVoice(Tone(440, 0.5, 2400), false);  // 50 ms
    m.Play(v, false, false);
    EXPECT_TRUE(m.IsPlaying(v));
    for (int i = 0; i < 200 && m.IsPlaying(v); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m.IsPlaying(v));  // the device's thread played it to its end
    StopAudio();

    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_FALSE(StartAudio(AudioOptions{false, ""}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(TheAudio().Audible());  // the null device took its place
    StopAudio();
    if (saved)
        setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qr
