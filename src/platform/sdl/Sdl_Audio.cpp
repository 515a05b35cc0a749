// The SDL audio device: the callback mixes straight into the device's buffer.
#include <SDL.h>

#include "platform/common/Audio_Devices.h"

namespace qr {

namespace {

constexpr int kDeviceFrames = 512;  // about 10.7 ms at 48 kHz

class SdlAudio final : public AudioDevice {
public:
    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        m_started = true;
        SDL_AudioSpec want{}, have{};
        want.freq = kAudioRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kDeviceFrames;
        want.callback = [](void* self, Uint8* stream, int len) {
            static_cast<SdlAudio*>(self)->m_mixer.Render(reinterpret_cast<float*>(stream),
                                                         len / int(2 * sizeof(float)));
        };
        want.userdata = this;
        // SDL converts when the hardware wants something else: the mix is always ours.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device == 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }
    ~SdlAudio() override {
        if (m_device) SDL_CloseAudioDevice(m_device);  // waits for a running callback
        if (m_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Audible() const override { return true; }

private:
    SDL_AudioDeviceID m_device = 0;
    bool m_started = false;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudio(std::string& error) {
    auto device = std::make_unique<SdlAudio>();
    if (!device->Open(error)) return nullptr;
    return device;
}

}  // namespace qr
