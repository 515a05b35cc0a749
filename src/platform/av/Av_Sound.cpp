// A video's sound track through libavcodec, resampled by libswresample. The
// stream has its own demuxer: the audio thread reads it while the game thread
// reads the pictures from another.
extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <vector>

#include "platform/av/Av_Decode.h"
#include "platform/av/Av_Sound.h"

namespace qr {

namespace {

class CAvSound final : public AudioStream {
public:
    ~CAvSound() override {
        if (m_resample) Av().swrFree(&m_resample);
    }

    bool Open(const std::string& hostPath) {
        if (m_av.Open(hostPath, AVMEDIA_TYPE_AUDIO) || m_av.codec->sample_rate <= 0) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (Av().swrAllocSetOpts2(&m_resample, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate,
                                  &m_av.codec->ch_layout, m_av.codec->sample_fmt,
                                  m_av.codec->sample_rate, 0, nullptr) < 0)
            return false;
        // A mono track plays at full level on both sides, as mono sounds do.
        static constexpr double kMonoToBoth[2] = {1.0, 1.0};
        if (m_av.codec->ch_layout.nb_channels == 1 &&
            Av().swrSetMatrix(m_resample, kMonoToBoth, 1) < 0)
            return false;
        return Av().swrInit(m_resample) >= 0;
    }

    void Start() override {
        m_av.Rewind();
        Av().swrClose(m_resample);
        Av().swrInit(m_resample);
        m_pending.clear();
        m_read = 0;
        m_ended = false;
    }
    void Stop() override {}
    void SetTempo(double) override {}  // a video's sound keeps the pictures' pace

    bool Render(float* out, int32_t frames) override {
        size_t want = size_t(frames) * 2;
        while (want > 0) {
            if (m_read == m_pending.size() && !Refill()) {
                std::fill_n(out, want, 0.0f);
                return false;
            }
            const size_t n = std::min(want, m_pending.size() - m_read);
            std::copy_n(m_pending.data() + m_read, n, out);
            out += n, m_read += n, want -= n;
        }
        return true;
    }

private:
    // Decodes the next frame into m_pending; false once the track has ended.
    bool Refill() {
        m_pending.clear();
        m_read = 0;
        while (m_pending.empty() && !m_ended) {
            const int got = Av().avcodecReceiveFrame(m_av.codec, m_av.frame);
            if (got == 0) {
                Convert(m_av.frame->extended_data, m_av.frame->nb_samples);
            } else if (got == AVERROR(EAGAIN) && !m_av.drained) {
                m_av.Feed();
            } else {
                Convert(nullptr, 0);  // what the resampler still holds
                m_ended = true;
            }
        }
        return !m_pending.empty();
    }

    void Convert(uint8_t** in, int samples) {
        const int room = Av().swrGetOutSamples(m_resample, samples);
        if (room <= 0) return;
        m_pending.resize(size_t(room) * 2);
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(m_pending.data())};
        const int made =
            Av().swrConvert(m_resample, planes, room, const_cast<const uint8_t**>(in), samples);
        m_pending.resize(size_t(std::max(made, 0)) * 2);
    }

    RAvDecoder m_av;
    SwrContext* m_resample = nullptr;
    bool m_ended = false;
    std::vector<float> m_pending;  ///< converted frames not yet rendered
    size_t m_read = 0;
};

}  // namespace

std::unique_ptr<AudioStream> OpenVideoSound(const std::string& hostPath) {
    auto sound = std::make_unique<CAvSound>();
    if (!sound->Open(hostPath)) return nullptr;
    return sound;
}

}  // namespace qr
