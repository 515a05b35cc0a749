/*
 * Plays decoded stereo through a growing buffer: Start rewinds the decoder, and Render pulls
 * frames when it runs short, blends neighbouring ones and then lets Compact drop the passed ones.
 * The position counts source frames from the front of the buffer, so both must change together.
 */
#include "platform/common/Audio_Stream.h"

#include <algorithm>

namespace qr {

namespace {

constexpr size_t kKeepFrames = 4096;  // frames passed before the buffer is compacted

}  // namespace

void CDecodedStream::Start() {
    m_in.reserve(kKeepFrames * 4);
    m_in.clear();
    m_pos = 0;
    m_ended = !Rewind();
}

bool CDecodedStream::Render(float* out, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        const size_t k = size_t(m_pos);
        while (!m_ended && k + 2 > m_in.size() / 2) m_ended = !Pull(m_in);
        // Blending needs frames k and k + 1, so the sound ends at its last frame and the rest of
        // the output becomes silence.
        if (k + 2 > m_in.size() / 2) {
            std::fill(out + 2 * i, out + 2 * frames, 0.0f);
            return false;
        }
        const float f = float(m_pos - double(k));
        for (size_t c = 0; c < 2; ++c) {
            const float a = m_in[2 * k + c], b = m_in[2 * k + 2 + c];
            out[2 * i + int32_t(c)] = a + (b - a) * f;
        }
        m_pos += m_step;
    }
    Compact();
    return true;
}

// Drops the frames already passed, keeping the buffer small.
void CDecodedStream::Compact() {
    const size_t used = size_t(m_pos);
    if (used < kKeepFrames) return;
    m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(2 * used));
    m_pos -= double(used);
}

}  // namespace qr
