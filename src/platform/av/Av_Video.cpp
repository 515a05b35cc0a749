// Videos through libavformat and libavcodec, converted to BGRA by libswscale.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/Platform_Files.h"
#include "platform/Platform_Video.h"

namespace qr {

namespace {

class CAvVideo final : public VideoReader {
public:
    ~CAvVideo() override {
        sws_freeContext(m_scale);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }

    bool Open(const std::string& hostPath, std::string& error) {
        if (avformat_open_input(&m_format, hostPath.c_str(), nullptr, nullptr) < 0)
            return Fail(error, "cannot open the file");
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return Fail(error, "cannot read its streams");
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec) return Fail(error, "no video stream that can be decoded");
        m_codec = avcodec_alloc_context3(codec);
        AVStream* stream = m_format->streams[m_stream];
        if (!m_codec || avcodec_parameters_to_context(m_codec, stream->codecpar) < 0 ||
            avcodec_open2(m_codec, codec, nullptr) < 0)
            return Fail(error, "cannot start the decoder");
        if (m_codec->width <= 0 || m_codec->height <= 0) return Fail(error, "no picture size");
        const AVRational rate = av_guess_frame_rate(m_format, stream, nullptr);
        m_frameSeconds = rate.num > 0 && rate.den > 0 ? double(rate.den) / rate.num : 1.0 / 25;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        return m_frame && m_packet ? true : Fail(error, "out of memory");
    }

    int32_t Width() const override { return m_codec->width; }
    int32_t Height() const override { return m_codec->height; }
    double FrameSeconds() const override { return m_frameSeconds; }

    bool NextFrame(TBitmap32& out) override {
        for (;;) {
            const int got = avcodec_receive_frame(m_codec, m_frame);
            if (got == 0) return Convert(out);
            if (got != AVERROR(EAGAIN) || m_drained) return false;
            Feed();
        }
    }

    bool Rewind() override {
        if (av_seek_frame(m_format, m_stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
        avcodec_flush_buffers(m_codec);
        m_drained = false;
        return true;
    }

private:
    static bool Fail(std::string& error, const char* what) {
        error = what;
        return false;
    }

    // One packet of the video stream to the decoder; at the end, the flush.
    void Feed() {
        while (av_read_frame(m_format, m_packet) >= 0) {
            const bool ours = m_packet->stream_index == m_stream;
            if (ours) avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
            if (ours) return;
        }
        avcodec_send_packet(m_codec, nullptr);
        m_drained = true;
    }

    bool Convert(TBitmap32& out) {
        const int w = m_frame->width, h = m_frame->height;
        if (w != m_codec->width || h != m_codec->height) return false;  // a damaged frame
        m_scale = sws_getCachedContext(m_scale, w, h, AVPixelFormat(m_frame->format), w, h,
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scale) return false;
        out.Resize(w, h);
        uint8_t* planes[1] = {out.pixels.data()};
        const int strides[1] = {w * 4};
        sws_scale(m_scale, m_frame->data, m_frame->linesize, 0, h, planes, strides);
        for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
        return true;
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scale = nullptr;
    int m_stream = -1;
    bool m_drained = false;
    double m_frameSeconds = 1.0 / 25;
};

}  // namespace

std::unique_ptr<VideoReader> OpenVideo(std::string_view path, std::string& error) {
    av_log_set_level(AV_LOG_QUIET);
    auto video = std::make_unique<CAvVideo>();
    if (!video->Open(files::MapPath(path), error)) return nullptr;
    return video;
}

}  // namespace qr
