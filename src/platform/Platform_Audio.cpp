// The choice of the audio device and the dispatch of decoders.
#include "platform/Platform_Audio.h"

#include <algorithm>
#include <cstring>

#include "platform/common/Audio_Devices.h"

namespace qr {

namespace {

std::unique_ptr<AudioDevice>& Active() {
    static std::unique_ptr<AudioDevice> active;
    return active;
}

bool StartsWith(std::span<const uint8_t> b, const char* magic) {
    const size_t n = std::strlen(magic);
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

}  // namespace

RAudioData DecodeAudio(std::span<const uint8_t> bytes, std::string_view fileType) {
    if (StartsWith(bytes, "RIFF")) return DecodeWav(bytes);
    if (StartsWith(bytes, "OggS")) return DecodeVorbis(bytes);
    if (StartsWith(bytes, "MThd")) return DecodeMidi(bytes);
    // MP3 has no magic of its own (a tag, or a frame sync anywhere): asked for
    // by its type, or tried last.
    if (SameText(fileType, ".mp3") || StartsWith(bytes, "ID3")) return DecodeMp3(bytes);
    if (SameText(fileType, ".mid") || SameText(fileType, ".midi")) return {};
    return DecodeMp3(bytes);
}

bool StartAudio(const AudioOptions& options, std::string& error) {
    StopAudio();
    if (options.headless || !options.wavOut.empty()) {
        Active() = MakeNullAudio(options.wavOut);
        return true;
    }
    Active() = MakeSdlAudio(error);
    if (Active()) return true;
    Active() = MakeNullAudio("");
    return false;
}

AudioDevice& TheAudio() {
    if (!Active()) Active() = MakeNullAudio("");
    return *Active();
}

void StopAudio() {
    Active().reset();
}

}  // namespace qr
