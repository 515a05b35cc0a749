// The peer: SDL2_mixer mixing the same 256 looping voices with volume and pan
// through its own mixer, on SDL's disk driver writing to /dev/null without
// delay, so it mixes as fast as it can. Prints the mixing thread's CPU time
// per second of audio.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Bench_Voices.h"

namespace {

std::atomic<long long> g_frames{0};
int g_warmup = 20;  // blocks mixed while the voices were still being started
std::atomic<bool> g_done{false};
double g_startCpu = -1, g_cpu = 0;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs on the mixing thread after every block SDL2_mixer mixed.
void PostMix(void*, Uint8*, int len) {
    if (g_done) return;
    if (g_warmup > 0) {
        if (--g_warmup == 0) g_startCpu = ThreadCpuSeconds();
        return;  // ours, too, is measured after its set-up
    }
    const long long total = g_frames += len / int(2 * sizeof(float));
    if (total >= (long long)bench::kSeconds * bench::kRate) {
        g_cpu = ThreadCpuSeconds() - g_startCpu;
        g_done = true;
    }
}

}  // namespace

int main() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(bench::kRate, AUDIO_F32SYS, 2, bench::kBlockFrames) != 0) {
        std::fprintf(stderr, "sdl_mixer: %s\n", SDL_GetError());
        return 1;
    }
    static std::vector<float> tone = bench::Tone();
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone.data()),
                                         Uint32(tone.size() * sizeof(float)));
    constexpr int kVoices = 256;
    Mix_AllocateChannels(kVoices);
    for (int i = 0; i < kVoices; ++i) {
        Mix_Volume(i, int(std::lround(bench::VoiceVolume(i) * MIX_MAX_VOLUME)));
        const double pan = bench::VoicePan(i);
        Mix_SetPanning(i, Uint8(std::lround(255 * std::min(1.0, 1 - pan))),
                       Uint8(std::lround(255 * std::min(1.0, 1 + pan))));
        Mix_PlayChannel(i, chunk, -1);
    }
    Mix_SetPostMix(PostMix, nullptr);
    while (!g_done) SDL_Delay(5);
    Mix_CloseAudio();
    SDL_Quit();
    std::printf("sdl_mixer voices=%d cpu_ms_per_audio_s=%.3f\n", kVoices,
                g_cpu * 1000 / bench::kSeconds);
    return 0;
}
