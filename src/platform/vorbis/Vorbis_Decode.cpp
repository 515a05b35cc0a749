// Ogg Vorbis through libvorbisfile, read from memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/common/Audio_Devices.h"
#include "platform/common/Audio_Stream.h"

namespace qr {

namespace {

// Decodes Ogg Vorbis data held in memory, with callbacks that let libvorbisfile treat a byte span
// as a seekable file. DecodeVorbis measures the piece first: a short one is decoded at once into a
// clip, a long one is handed to a VorbisStream that decodes piece by piece on demand. Both ways
// clamp samples to -4..4 and keep at most two channels.
struct RMemoryFile {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

// Counts whole items, as fread does, and returns 0 at the end. The subtraction cannot wrap because
// pos never passes the size, which SeekMem also ensures.
size_t ReadMem(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<RMemoryFile*>(src);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
    std::memcpy(out, m->bytes.data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int SeekMem(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<RMemoryFile*>(src);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                                  : ogg_int64_t(m->bytes.size());
    const ogg_int64_t to = base + offset;
    // The end itself is a valid target, as the library seeks there to find the length. A refused
    // seek leaves pos unchanged.
    if (to < 0 || to > ogg_int64_t(m->bytes.size())) return -1;
    m->pos = size_t(to);
    return 0;
}

long TellMem(void* src) {
    return long(static_cast<RMemoryFile*>(src)->pos);
}

// Long pieces stream while they play. The stream keeps its own copy of the bytes.
class VorbisStream final : public CDecodedStream {
public:
    ~VorbisStream() override {
        // Only a successful open needs clearing; the library cleans up after a failed one.
        if (m_open) ov_clear(&m_vf);
    }
    bool Open(std::span<const uint8_t> bytes) {
        m_bytes.assign(bytes.begin(), bytes.end());
        // The decoder keeps a pointer to m_mem, which views m_bytes, so neither may change or move
        // while the stream is open.
        m_mem = RMemoryFile{m_bytes, 0};
        const ov_callbacks callbacks{ReadMem, SeekMem, nullptr, TellMem};
        if (ov_open_callbacks(&m_mem, &m_vf, nullptr, 0, callbacks) != 0) return false;
        m_open = true;
        const vorbis_info* info = ov_info(&m_vf, -1);
        if (!info || info->channels < 1 || info->rate <= 0) return false;
        m_channels = info->channels;
        SetSourceRate(int32_t(info->rate));
        return true;
    }

private:
    bool Rewind() override { return ov_raw_seek(&m_vf, 0) == 0; }
    // Appends interleaved stereo frames, doubling a mono sample into both sides. False means the
    // end, an error other than a hole, or a chained section with another channel count.
    bool Pull(std::vector<float>& into) override {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&m_vf, &pcm, 4096, &section);
        if (got < 0) return got == OV_HOLE;  // a hole: go on after it
        if (got == 0 || ov_info(&m_vf, section)->channels != m_channels) return false;
        for (long i = 0; i < got; ++i) {
            const float l = std::clamp(pcm[0][i], -4.0f, 4.0f);
            into.push_back(l);
            into.push_back(m_channels > 1 ? std::clamp(pcm[1][i], -4.0f, 4.0f) : l);
        }
        return true;
    }

    std::vector<uint8_t> m_bytes;
    RMemoryFile m_mem;
    OggVorbis_File m_vf{};
    bool m_open = false;
    int m_channels = 0;
};

}  // namespace

RAudioData DecodeVorbis(std::span<const uint8_t> bytes) {
    RMemoryFile mem{bytes, 0};
    OggVorbis_File vf;
    const ov_callbacks callbacks{ReadMem, SeekMem, nullptr, TellMem};
    if (ov_open_callbacks(&mem, &vf, nullptr, 0, callbacks) != 0) return {};
    const vorbis_info* info = ov_info(&vf, -1);
    RAudioData d;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total counts samples per channel, so it compares directly with rate times seconds. A
    // negative total, an error, falls through to the clip.
    if (info && info->rate > 0 && total > ogg_int64_t(info->rate) * kStreamSeconds) {
        ov_clear(&vf);
        auto stream = std::make_unique<VorbisStream>();
        // If the stream cannot open, the result holds neither clip nor stream.
        if (stream->Open(bytes)) d.stream = std::move(stream);
        return d;
    }
    if (info && info->channels >= 1 && info->rate > 0) {
        const int channels = std::min(info->channels, 2);
        // Counts floats over both channels: at 44100 Hz stereo, one second is 88200. The test
        // comes before each read, so the last block may overshoot it.
        const size_t cap = size_t(info->rate) * kMaxDecodedSeconds * size_t(channels);
        std::vector<float> samples;
        float** pcm = nullptr;
        int section = 0;
        long got;
        while (samples.size() < cap && (got = ov_read_float(&vf, &pcm, 4096, &section)) != 0) {
            if (got < 0) continue;  // a hole in the stream: go on after it
            if (ov_info(&vf, section)->channels != info->channels) break;
            for (long i = 0; i < got; ++i)
                for (int c = 0; c < channels; ++c)
                    samples.push_back(std::clamp(pcm[c][i], -4.0f, 4.0f));
        }
        // Must come before ov_clear, which frees what info points to.
        d.clip = MakeClip(std::move(samples), channels, int32_t(info->rate));
    }
    ov_clear(&vf);
    return d;
}

}  // namespace qr
