// MP3 through mpg123, read from memory through our own reader, decoded to
// float: short pieces whole, long ones streaming while they play.
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/common/Audio_Devices.h"
#include "platform/common/Audio_Stream.h"

namespace qr {

namespace {

struct RMemoryFile {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

// mpg123's reader on memory: 64-bit offsets, as the large-file names are.
mpg123_ssize_t ReadMem(void* src, void* out, size_t n) {
    auto* m = static_cast<RMemoryFile*>(src);
    n = std::min(n, m->bytes.size() - m->pos);
    std::copy_n(m->bytes.data() + m->pos, n, static_cast<uint8_t*>(out));
    m->pos += n;
    return mpg123_ssize_t(n);
}

off_t SeekMem(void* src, off_t offset, int whence) {
    auto* m = static_cast<RMemoryFile*>(src);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? off_t(m->pos)
                                            : off_t(m->bytes.size());
    const off_t to = base + offset;
    if (to < 0 || to > off_t(m->bytes.size())) return -1;
    m->pos = size_t(to);
    return to;
}

// One decoder on memory that the caller keeps alive; float output at the
// stream's own rate, one or two channels.
class CMp3Decoder {
public:
    ~CMp3Decoder() {
        if (m_h) mpg123_delete(m_h);
    }
    bool Open(std::span<const uint8_t> bytes) {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        m_mem = RMemoryFile{bytes, 0};
        int err = 0;
        m_h = mpg123_new(nullptr, &err);
        if (!m_h) return false;
        mpg123_param(m_h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_format_none(m_h);
        for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
            mpg123_format(m_h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_replace_reader_handle(m_h, ReadMem, SeekMem, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_h, &m_mem) != MPG123_OK)
            return false;
        int encoding = 0;
        return mpg123_getformat(m_h, &m_rate, &m_channels, &encoding) == MPG123_OK && m_rate > 0 &&
               m_channels >= 1 && m_channels <= 2;
    }
    /// Frames in the piece after a scan; negative when unknown.
    int64_t Length() {
        mpg123_scan(m_h);
        return int64_t(mpg123_length(m_h));
    }
    bool Rewind() { return mpg123_seek(m_h, 0, SEEK_SET) >= 0; }
    /// Appends the next samples (interleaved by the piece's channels); false at the end.
    bool Read(std::vector<float>& into) {
        float buf[4096];
        size_t done = 0;
        int r = mpg123_read(m_h, buf, sizeof buf, &done);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(m_h, &rate, &channels, &encoding);
            if (rate != m_rate || channels != m_channels) return false;
            r = MPG123_OK;
            if (done == 0) return true;
        }
        for (size_t i = 0; i < done / sizeof(float); ++i)
            into.push_back(std::isfinite(buf[i]) ? std::clamp(buf[i], -4.0f, 4.0f) : 0.0f);
        // A change of format mid-way ends the piece: its frames would not line up.
        return r == MPG123_OK;
    }
    long Rate() const { return m_rate; }
    int Channels() const { return m_channels; }

private:
    RMemoryFile m_mem;
    mpg123_handle* m_h = nullptr;
    long m_rate = 0;
    int m_channels = 0;
};

class Mp3Stream final : public CDecodedStream {
public:
    bool Open(std::span<const uint8_t> bytes) {
        m_bytes.assign(bytes.begin(), bytes.end());
        if (!m_decoder.Open(m_bytes)) return false;
        SetSourceRate(int32_t(m_decoder.Rate()));
        return true;
    }

private:
    bool Rewind() override { return m_decoder.Rewind(); }
    bool Pull(std::vector<float>& into) override {
        m_block.clear();
        const bool more = m_decoder.Read(m_block);
        const bool mono = m_decoder.Channels() == 1;
        for (size_t i = 0; i < m_block.size(); ++i) {
            into.push_back(m_block[i]);
            if (mono) into.push_back(m_block[i]);
        }
        return more;
    }

    std::vector<uint8_t> m_bytes;  // before the decoder, which reads them
    CMp3Decoder m_decoder;
    std::vector<float> m_block;
};

}  // namespace

RAudioData DecodeMp3(std::span<const uint8_t> bytes) {
    RAudioData d;
    CMp3Decoder decoder;
    if (!decoder.Open(bytes)) return d;
    if (decoder.Length() > int64_t(decoder.Rate()) * kStreamSeconds) {
        auto stream = std::make_unique<Mp3Stream>();
        if (stream->Open(bytes)) d.stream = std::move(stream);
        return d;
    }
    decoder.Rewind();
    std::vector<float> samples;
    const size_t cap = size_t(decoder.Rate()) * kMaxDecodedSeconds * size_t(decoder.Channels());
    while (samples.size() < cap && decoder.Read(samples)) {
    }
    d.clip = MakeClip(std::move(samples), decoder.Channels(), int32_t(decoder.Rate()));
    return d;
}

}  // namespace qr
