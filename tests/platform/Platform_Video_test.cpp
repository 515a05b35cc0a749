// Splash videos: a tiny video written here with libavcodec reads back with its
// frame count, size, rate and colours; a damaged file opens as nothing.
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Platform_Files.h"
#include "platform/Platform_Video.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 32, kHeight = 24, kFrames = 6, kRate = 10;

// Frame i in one grey level, 40 * i, as YUV 4:2:0.
bool WriteVideo(const std::string& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = codec && stream && c;
    if (ok) {
        c->width = kWidth, c->height = kHeight, c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = {1, kRate}, c->framerate = {kRate, 1}, c->gop_size = 1;
        c->qmin = c->qmax = 2;
        stream->time_base = c->time_base;
        ok = avcodec_open2(c, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, c) >= 0 &&
             avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(fmt, nullptr) >= 0;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(c, packet) == 0) {
            av_packet_rescale_ts(packet, c->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(fmt, packet);
        }
    };
    for (int i = 0; ok && i < kFrames; ++i) {
        frame->format = c->pix_fmt, frame->width = kWidth, frame->height = kHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok) break;
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p ? kHeight / 2 : kHeight); ++y)
                std::fill_n(frame->data[p] + y * frame->linesize[p], p ? kWidth / 2 : kWidth,
                            uint8_t(p ? 128 : 16 + 35 * i));
        frame->pts = i;
        ok = avcodec_send_frame(c, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    if (ok) {
        avcodec_send_frame(c, nullptr);
        drain();
        av_write_trailer(fmt);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    if (fmt && fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

TEST(PlatformVideo, ReadsBackTheFramesItWasWritten) {
    const fs::path dir = fs::temp_directory_path() / ("qr_video_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "tiny.avi").string();
    ASSERT_TRUE(WriteVideo(file));
    std::string error;
    std::unique_ptr<VideoReader> v = OpenVideo(files::HostToGame(file), error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(v->Width(), kWidth);
    EXPECT_EQ(v->Height(), kHeight);
    EXPECT_NEAR(v->FrameSeconds(), 1.0 / kRate, 1e-9);
    TBitmap32 frame;
    int count = 0;
    std::vector<int> greys;
    while (v->NextFrame(frame)) {
        ++count;
        EXPECT_EQ(frame.width, kWidth);
        greys.push_back(frame.Row(kHeight / 2)[kWidth / 2 * 4 + 1]);
    }
    EXPECT_EQ(count, kFrames);
    for (size_t i = 1; i < greys.size(); ++i) EXPECT_GT(greys[i], greys[i - 1] + 20) << i;
    ASSERT_TRUE(v->Rewind());
    EXPECT_TRUE(v->NextFrame(frame));

    std::ofstream(dir / "damaged.avi") << "RIFF not really a video";
    EXPECT_EQ(OpenVideo(files::HostToGame((dir / "damaged.avi").string()), error), nullptr);
    EXPECT_EQ(OpenVideo("no_such_video.avi", error), nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qr
