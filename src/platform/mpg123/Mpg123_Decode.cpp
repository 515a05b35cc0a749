// MP3 through mpg123, fed from memory, decoded to float.
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/common/Audio_Devices.h"

namespace qr {

RAudioData DecodeMp3(std::span<const uint8_t> bytes) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return {};
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    const long rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    for (long r : rates) mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    RAudioData d;
    std::vector<float> samples;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open_feed(h) == MPG123_OK &&
        mpg123_feed(h, bytes.data(), bytes.size()) == MPG123_OK) {
        float buf[4096];
        size_t cap = 0;
        for (;;) {
            size_t done = 0;
            const int r = mpg123_read(h, buf, sizeof buf, &done);
            if (r == MPG123_NEW_FORMAT) {
                mpg123_getformat(h, &rate, &channels, &encoding);
                if (!samples.empty() || channels < 1 || channels > 2) break;  // no change mid-way
                cap = size_t(rate) * kMaxDecodedSeconds * size_t(channels);
                continue;
            }
            samples.insert(samples.end(), buf, buf + done / sizeof(float));
            if (r != MPG123_OK || samples.size() >= cap) break;
        }
    }
    mpg123_delete(h);
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -4.0f, 4.0f) : 0.0f;
    if (rate > 0 && channels > 0) d.clip = MakeClip(std::move(samples), channels, int32_t(rate));
    return d;
}

}  // namespace qr
