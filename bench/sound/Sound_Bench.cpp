// Our mixer offline: 256 looping voices with their own volume and pan (or 32
// voices with two effects each) mixed for 60 seconds of audio in device-sized
// blocks; prints the CPU time per second of audio. Also measures the latency
// from a play command to its first sample leaving the mixer.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "Bench_Voices.h"
#include "platform/Platform_Audio.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

qr::RAudioData ToneData() {
    auto clip = std::make_shared<qr::RAudioClip>();
    clip->samples = bench::Tone();
    qr::RAudioData d;
    d.clip = clip;
    return d;
}

int Mix(int voices, bool effects) {
    qr::AudioMixer m;
    for (int i = 0; i < voices; ++i) {
        const int32_t v = m.NewVoice(ToneData(), false);
        // The engine's mapping: volume v is round(v * 9600) - 9600 hundredths of a decibel.
        m.SetVolume(v, int32_t(std::lround(bench::VoiceVolume(i) * 9600)) - 9600, 0);
        m.SetPan(v, int32_t(std::lround(bench::VoicePan(i) * 10000)));
        if (effects) m.SetEffects(v, 1u << qr::AUDIO_FX_ECHO | 1u << qr::AUDIO_FX_EQUALIZER);
        m.Play(v, true, false);
    }
    std::vector<float> out(size_t(bench::kBlockFrames) * 2);
    double sum = 0;
    const int blocks = bench::kSeconds * bench::kRate / bench::kBlockFrames;
    const double start = CpuSeconds();
    for (int b = 0; b < blocks; ++b) {
        m.Render(out.data(), bench::kBlockFrames);
        sum += double(out[0]);
    }
    const double cpu = CpuSeconds() - start;
    std::printf("ours voices=%d effects=%d cpu_ms_per_audio_s=%.3f (check %.3f)\n", voices,
                effects ? 2 : 0, cpu * 1000 / bench::kSeconds, sum);
    return 0;
}

// Frames from a play command posted between two device blocks to the first
// sample of the sound in the mix.
int Latency() {
    qr::AudioMixer m;
    const int32_t v = m.NewVoice(ToneData(), false);
    std::vector<float> out(size_t(bench::kBlockFrames) * 2);
    m.Render(out.data(), bench::kBlockFrames);
    m.Play(v, false, false);
    int64_t frames = 0;
    for (int b = 0; b < 4; ++b) {
        m.Render(out.data(), bench::kBlockFrames);
        for (int i = 0; i < bench::kBlockFrames; ++i, ++frames)
            if (out[size_t(2 * i)] != 0.0f || out[size_t(2 * i + 1)] != 0.0f) {
                // The tone starts at a zero crossing: its first sample is the one after.
                std::printf(
                    "latency frames=%lld (%.2f ms; one device buffer is %d frames, %.2f ms)\n",
                    (long long)(frames - 1), double(frames - 1) * 1000 / bench::kRate,
                    bench::kBlockFrames, bench::kBlockFrames * 1000.0 / bench::kRate);
                return 0;
            }
    }
    std::printf("latency: the sound never reached the mix\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "plain";
    if (what == "latency") return Latency();
    if (what == "effects") return Mix(32, true);
    return Mix(256, false);
}
