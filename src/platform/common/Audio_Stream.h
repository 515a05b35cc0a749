// A decoder that streams: frames pulled from the decoder as the voice plays,
// resampled linearly to the mix rate. Used on the audio thread once playing.
#pragma once

#include <vector>

#include "platform/Platform_Audio.h"

namespace qr {

class CDecodedStream : public AudioStream {
public:
    void Start() override;
    void Stop() override { m_ended = true; }
    bool Render(float* out, int32_t frames) override;
    void SetTempo(double) override {}  // a recording keeps its pace

protected:
    /// The decoder's rate (set before the stream plays).
    void SetSourceRate(int32_t rate) { m_step = double(rate) / kAudioRate; }
    /// Back to the first frame; false when the decoder cannot.
    virtual bool Rewind() = 0;
    /// Appends the next stereo frames to `into`; false at the end or on damage.
    virtual bool Pull(std::vector<float>& into) = 0;

private:
    void Compact();

    std::vector<float> m_in;
    double m_step = 1, m_pos = 0;
    bool m_ended = true;
};

}  // namespace qr
