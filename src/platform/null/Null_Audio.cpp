// The null audio device: mixes at the game's pace into nothing, or into a WAV
// file (32-bit float, stereo, kAudioRate) written as it goes; the sizes in its
// header are filled in when the device closes.
#include <algorithm>
#include <cstdio>
#include <vector>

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

// The 44-byte header of a float WAV file holding `bytes` bytes of samples.
std::vector<uint8_t> WavHeader(uint32_t bytes) {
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
    return head;
}

class NullAudio final : public AudioDevice {
public:
    explicit NullAudio(const std::string& wavOut) {
        m_mixer.SetSameThread(true);
        if (wavOut.empty()) return;
        m_file = std::fopen(wavOut.c_str(), "wb");
        if (!m_file) {
            std::fprintf(stderr, "qrunner: cannot write %s\n", wavOut.c_str());
            return;
        }
        const std::vector<uint8_t> head = WavHeader(0);
        std::fwrite(head.data(), 1, head.size(), m_file);
    }
    ~NullAudio() override {
        if (!m_file) return;
        // A file past 4 GB keeps the largest sizes its header can say.
        const uint64_t bytes = uint64_t(m_rendered) * 8;
        const std::vector<uint8_t> head =
            WavHeader(uint32_t(std::min<uint64_t>(bytes, 0xFFFFFFFFu - 36)));
        std::fseek(m_file, 0, SEEK_SET);
        std::fwrite(head.data(), 1, head.size(), m_file);
        std::fclose(m_file);
    }
    bool Audible() const override { return false; }
    void Advance(double seconds) override {
        m_due += seconds * kAudioRate;
        const int64_t frames = int64_t(m_due) - m_rendered;
        if (frames <= 0) return;
        m_block.resize(size_t(frames) * 2);
        m_mixer.Render(m_block.data(), int32_t(frames));
        m_rendered += frames;
        if (m_file) std::fwrite(m_block.data(), sizeof(float), m_block.size(), m_file);
    }

private:
    std::FILE* m_file = nullptr;
    double m_due = 0;
    int64_t m_rendered = 0;
    std::vector<float> m_block;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudio(const std::string& wavOut) {
    return std::make_unique<NullAudio>(wavOut);
}

}  // namespace qr
