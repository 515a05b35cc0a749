// Splash videos: a tiny video written here with libavcodec reads back with its
// frame count, size, rate and colours, and its sound track as the mix wants it;
// a damaged file opens as nothing.
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Platform_Files.h"
#include "platform/Platform_Video.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// Six pictures at 10 a second last 0.6 s, which makes 22050 * 6 / 10 = 13230 sound samples. Width
// and height must stay even, because the colour planes are half as large each way.
constexpr int kWidth = 32, kHeight = 24, kFrames = 6, kRate = 10;
// The sound track: a 440 Hz tone of amplitude 0.5, mono at another rate than
// the mix's, as long as the pictures.
constexpr int kSoundRate = 22050, kSoundSamples = kSoundRate * kFrames / kRate;

// A PCM track of the tone, written after the pictures (the muxer interleaves).
bool WriteTone(AVFormatContext* fmt) {
    // Only declares the track, which the container owns; this has to happen before the header is
    // written. WriteToneSamples adds the data.
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    if (!stream) return false;
    stream->time_base = {1, kSoundRate};
    AVCodecParameters* p = stream->codecpar;
    // PCM needs no encoder here, so the parameters are filled by hand. One mono sample of 16 bits
    // makes a block of 2 bytes.
    p->codec_type = AVMEDIA_TYPE_AUDIO, p->codec_id = AV_CODEC_ID_PCM_S16LE;
    p->sample_rate = kSoundRate, p->format = AV_SAMPLE_FMT_S16;
    p->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    p->bits_per_coded_sample = 16, p->block_align = 2, p->bit_rate = kSoundRate * 16;
    return true;
}

bool WriteToneSamples(AVFormatContext* fmt, int index) {
    std::vector<int16_t> pcm(kSoundSamples);
    for (int i = 0; i < kSoundSamples; ++i)
        pcm[i] = int16_t(std::lround(16384.0 * std::sin(2 * M_PI * 440.0 * i / kSoundRate)));
    AVPacket* packet = av_packet_alloc();
    // The whole track goes into one packet, sized in bytes: 13230 * 2 = 26460.
    bool ok = packet && av_new_packet(packet, int(pcm.size() * 2)) >= 0;
    if (ok) {
        std::memcpy(packet->data, pcm.data(), pcm.size() * 2);
        packet->stream_index = index, packet->pts = packet->dts = 0;
        packet->duration = kSoundSamples;
        // The write takes over the packet's data even when it fails; the free below then releases
        // only the packet itself.
        ok = av_interleaved_write_frame(fmt, packet) >= 0;
    }
    av_packet_free(&packet);
    return ok;
}

// Frame i in one grey level, 40 * i, as YUV 4:2:0; with the tone when `sound`.
bool WriteVideo(const std::string& path, bool sound = false) {
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(fmt, nullptr);
    AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
    bool ok = codec && stream && c;
    if (ok) {
        c->width = kWidth, c->height = kHeight, c->pix_fmt = AV_PIX_FMT_YUV420P;
        // A group size of 1 makes each picture a key frame, and the fixed low quantiser keeps the
        // greys close to what was drawn.
        c->time_base = {1, kRate}, c->framerate = {kRate, 1}, c->gop_size = 1;
        c->qmin = c->qmax = 2;
        stream->time_base = c->time_base;
        // The order counts: the encoder must be open before its parameters are copied, and both
        // tracks must be declared before the header is written.
        ok = avcodec_open2(c, codec, nullptr) >= 0 &&
             avcodec_parameters_from_context(stream->codecpar, c) >= 0 &&
             (!sound || WriteTone(fmt)) &&
             avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
             avformat_write_header(fmt, nullptr) >= 0;
    }
    // The sound is stream 1, as the picture stream was made first.
    if (ok && sound) ok = WriteToneSamples(fmt, 1);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    // One frame may yield no packet or several, so this reads until the encoder has no more. Times
    // are rescaled because writing the header may change the stream's time base.
    auto drain = [&] {
        while (avcodec_receive_packet(c, packet) == 0) {
            av_packet_rescale_ts(packet, c->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(fmt, packet);
        }
    };
    for (int i = 0; ok && i < kFrames; ++i) {
        // Set again for each frame, because av_frame_unref below clears these fields along with
        // the buffer.
        frame->format = c->pix_fmt, frame->width = kWidth, frame->height = kHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok) break;
        // Plane 0 is brightness at full size; planes 1 and 2 are colour at half size, where 128
        // means none. Brightness 16 + 35 * i runs from 16 to 191, and as video range spans 16 to
        // 235, a step of 35 becomes about 40 in RGB. Rows advance by linesize, which may exceed
        // the width.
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
        // A null frame tells the encoder to give up what it still holds; those packets must be
        // written before the trailer.
        avcodec_send_frame(c, nullptr);
        drain();
        av_write_trailer(fmt);
    }
    // Reached on failure too, as these calls accept null. The output file is closed before the
    // context that points to it is freed.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    if (fmt && fmt->pb) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    return ok;
}

TEST(PlatformVideo, ReadsBackTheFramesItWasWritten) {
    // The process id keeps test runs at the same time out of each other's folder.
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
        // The green byte of the middle pixel; in a grey picture the three colours are about equal.
        greys.push_back(frame.Row(kHeight / 2)[kWidth / 2 * 4 + 1]);
    }
    EXPECT_EQ(count, kFrames);
    // Neighbouring frames lie about 40 apart, so 20 leaves room for coding loss yet catches a
    // repeated or swapped frame.
    for (size_t i = 1; i < greys.size(); ++i) EXPECT_GT(greys[i], greys[i - 1] + 20) << i;
    // The reader stands at its end here, so this shows that it can start over from there.
    ASSERT_TRUE(v->Rewind());
    EXPECT_TRUE(v->NextFrame(frame));
    EXPECT_EQ(v->OpenSound(), nullptr);  // no sound track

    std::ofstream(dir / "damaged.avi") << "RIFF not really a video";
    EXPECT_EQ(OpenVideo(files::HostToGame((dir / "damaged.avi").string()), error), nullptr);
    EXPECT_EQ(OpenVideo("no_such_video.avi", error), nullptr);
    fs::remove_all(dir);
}

// Renders the stream to its end in blocks of the mixer's size.
std::vector<float> RenderAll(AudioStream& sound) {
    std::vector<float> all, block(2 * 512);
    // The limit turns a stream that never ends into a failed length check instead of a hang. The
    // last block is kept whole, with whatever silence fills it.
    for (int guard = 0; guard < 1000; ++guard) {
        const bool more = sound.Render(block.data(), 512);
        all.insert(all.end(), block.begin(), block.end());
        if (!more) break;
    }
    return all;
}

TEST(PlatformVideo, ItsSoundTrackPlaysThroughTheMixer) {
    const fs::path dir = fs::temp_directory_path() / ("qr_vsound_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "tone.avi").string();
    ASSERT_TRUE(WriteVideo(file, true));
    std::string error;
    std::unique_ptr<VideoReader> v = OpenVideo(files::HostToGame(file), error);
    ASSERT_TRUE(v) << error;
    std::unique_ptr<AudioStream> sound = v->OpenSound();
    ASSERT_TRUE(sound);
    sound->Start();
    const std::vector<float> all = RenderAll(*sound);
    // As long as the pictures, in stereo at the mix's rate: both sides the
    // tone at full level, RMS 0.5 / sqrt 2; then silence.
    const double seconds = double(kFrames) / kRate;
    // One past the last audible frame, so the length of the tone. Dividing by it keeps the silence
    // at the end out of the level.
    int64_t loud = 0;
    double sum = 0;
    for (size_t i = 0; i + 1 < all.size(); i += 2) {
        EXPECT_FLOAT_EQ(all[i], all[i + 1]) << i;
        if (std::abs(all[i]) > 1e-4f) loud = int64_t(i / 2) + 1;
        sum += double(all[i]) * double(all[i]);
    }
    // 0.6 s of frames, give or take 10 ms.
    EXPECT_NEAR(double(loud), seconds * kAudioRate, 0.01 * kAudioRate);
    EXPECT_NEAR(std::sqrt(sum / double(loud)), 0.5 / std::sqrt(2.0), 0.01);
    // Start again from the top (a looping splash), and as a voice of the mix.
    sound->Start();
    // Rendering again from the start must give the same number of blocks.
    EXPECT_EQ(RenderAll(*sound).size(), all.size());
    AudioMixer mixer;
    mixer.SetSameThread(true);
    // A second stream from the same reader, opened while the first still exists.
    const int32_t voice = mixer.NewVoice(RAudioData{nullptr, v->OpenSound()}, false);
    mixer.Play(voice, false, false);
    std::vector<float> mixed(2 * 4800);
    mixer.Render(mixed.data(), 4800);
    double peak = 0;
    for (float x : mixed) peak = std::max(peak, double(std::abs(x)));
    // The tone's own peak, so the mix neither weakens nor doubles it. The track outlasts this
    // block, so the voice must still be playing.
    EXPECT_NEAR(peak, 0.5, 0.02);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qr
