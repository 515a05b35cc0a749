// Videos through libavformat and libavcodec, converted to BGRA by libswscale.
extern "C" {
#include <libswscale/swscale.h>
}

#include "platform/Platform_Files.h"
#include "platform/Platform_Video.h"
#include "platform/av/Av_Decode.h"
#include "platform/av/Av_Sound.h"

namespace qr {

namespace {

class CAvVideo final : public VideoReader {
public:
    // The test matters when the libraries are missing: Av() would then dereference null, but
    // m_scale is never set.
    ~CAvVideo() override {
        if (m_scale) Av().swsFreeContext(m_scale);
    }

    bool Open(const std::string& hostPath, std::string& error) {
        m_path = hostPath;
        if (const char* failed = m_av.Open(hostPath, AVMEDIA_TYPE_VIDEO)) {
            error = failed;
            return false;
        }
        // Convert holds each frame to this size, so a file without one is refused here.
        if (m_av.codec->width <= 0 || m_av.codec->height <= 0) {
            error = "no picture size";
            return false;
        }
        const AVRational rate =
            Av().avGuessFrameRate(m_av.format, m_av.format->streams[m_av.stream], nullptr);
        // Seconds per frame are the inverted rate: 30000/1001 gives 1001/30000, about 0.0334. An
        // unknown rate such as 0/1 falls back to 0.04.
        m_frameSeconds = rate.num > 0 && rate.den > 0 ? double(rate.den) / rate.num : 1.0 / 25;
        return true;
    }

    int32_t Width() const override { return m_av.codec->width; }
    int32_t Height() const override { return m_av.codec->height; }
    double FrameSeconds() const override { return m_frameSeconds; }

    // Pulls a frame, feeding packets while the decoder asks for more. Once drained, or on any
    // other error, it returns false; a false from Convert is passed on too.
    bool NextFrame(TBitmap32& out) override {
        for (;;) {
            const int got = Av().avcodecReceiveFrame(m_av.codec, m_av.frame);
            if (got == 0) return Convert(out);
            if (got != AVERROR(EAGAIN) || m_av.drained) return false;
            m_av.Feed();
        }
    }

    // Opens the path a second time, so sound and pictures keep separate read positions and Rewind
    // here does not move the sound.
    std::unique_ptr<AudioStream> OpenSound() override { return OpenVideoSound(m_path); }

    bool Rewind() override { return m_av.Rewind(); }

private:
    bool Convert(TBitmap32& out) {
        const AVFrame* f = m_av.frame;
        const int w = f->width, h = f->height;
        if (w != m_av.codec->width || h != m_av.codec->height) return false;  // a damaged frame
        // Reuses the scaler while size and format stay the same, else frees it and makes another,
        // so the result must replace the old pointer.
        m_scale =
            Av().swsGetCachedContext(m_scale, w, h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_BGRA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scale) return false;
        out.Resize(w, h);
        uint8_t* planes[1] = {out.pixels.data()};
        const int strides[1] = {w * 4};
        Av().swsScale(m_scale, f->data, f->linesize, 0, h, planes, strides);
        // Byte 3 of each BGRA pixel is alpha: the picture is made opaque whatever the source
        // carried.
        for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
        return true;
    }

    std::string m_path;
    RAvDecoder m_av;
    SwsContext* m_scale = nullptr;
    double m_frameSeconds = 1.0 / 25;
};

}  // namespace

std::unique_ptr<VideoReader> OpenVideo(std::string_view path, std::string& error) {
    // Without the libraries Av() must not be called; Open then reports them missing through
    // `error`.
    if (TheAv()) Av().avLogSetLevel(AV_LOG_QUIET);
    auto video = std::make_unique<CAvVideo>();
    if (!video->Open(files::MapPath(path), error)) return nullptr;
    return video;
}

}  // namespace qr
