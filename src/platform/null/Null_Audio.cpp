// The null audio device: mixes at the game's pace into nothing, or into a WAV
// file (32-bit float, stereo, kAudioRate) written when the device closes.
#include <cstdio>
#include <cstring>

#include "platform/Platform_Audio.h"
#include "platform/common/Audio_Devices.h"

namespace qr {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

class NullAudio final : public AudioDevice {
public:
    explicit NullAudio(std::string wavOut) : m_wavOut(std::move(wavOut)) {
        m_mixer.SetSameThread(true);
    }
    ~NullAudio() override {
        if (!m_wavOut.empty()) WriteWav();
    }
    bool Audible() const override { return false; }
    void Advance(double seconds) override {
        m_due += seconds * kAudioRate;
        const int64_t frames = int64_t(m_due) - m_rendered;
        if (frames <= 0) return;
        m_block.resize(size_t(frames) * 2);
        m_mixer.Render(m_block.data(), int32_t(frames));
        m_rendered += frames;
        if (!m_wavOut.empty()) m_samples.insert(m_samples.end(), m_block.begin(), m_block.end());
    }

private:
    void WriteWav() const {
        const uint32_t bytes = uint32_t(m_samples.size() * sizeof(float));
        std::vector<uint8_t> head;
        head.insert(head.end(), {'R', 'I', 'F', 'F'});
        PutU32(head, 36 + bytes);
        head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        PutU32(head, 16);
        PutU16(head, 3);  // IEEE float
        PutU16(head, 2);
        PutU32(head, kAudioRate);
        PutU32(head, kAudioRate * 8);
        PutU16(head, 8);
        PutU16(head, 32);
        head.insert(head.end(), {'d', 'a', 't', 'a'});
        PutU32(head, bytes);
        std::FILE* f = std::fopen(m_wavOut.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "qrunner: cannot write %s\n", m_wavOut.c_str());
            return;
        }
        std::fwrite(head.data(), 1, head.size(), f);
        if (!m_samples.empty()) std::fwrite(m_samples.data(), sizeof(float), m_samples.size(), f);
        std::fclose(f);
    }

    std::string m_wavOut;
    double m_due = 0;
    int64_t m_rendered = 0;
    std::vector<float> m_block;
    std::vector<float> m_samples;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudio(const std::string& wavOut) {
    return std::make_unique<NullAudio>(wavOut);
}

}  // namespace qr
