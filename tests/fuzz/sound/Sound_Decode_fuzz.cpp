// Feeds arbitrary bytes to the sound decoders as the sound engine calls them:
// the first byte picks the file type the game named, the rest is the file.
// Whatever decodes is played through a mixer voice for a few blocks. No input
// may crash, hang, or allocate from a length the bytes claim.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Platform_Audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kTypes[] = {".wav", ".ogg", ".mp3", ".mid", ".midi", ""};
    const char* type = kTypes[data[0] % std::size(kTypes)];
    qr::RAudioData d = qr::DecodeAudio(std::span<const uint8_t>(data + 1, size - 1), type);
    if (!d.Ok()) return 0;
    qr::AudioMixer mixer;
    mixer.SetSameThread(true);
    const int32_t voice = mixer.NewVoice(std::move(d), false);
    mixer.Play(voice, true, false);
    std::vector<float> out(2 * 1024);
    for (int i = 0; i < 4; ++i) mixer.Render(out.data(), 1024);
    return 0;
}
