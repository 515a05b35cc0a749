#include "platform/av/Av_Decode.h"

namespace qr {

RAvDecoder::~RAvDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

const char* RAvDecoder::Open(const std::string& hostPath, AVMediaType type) {
    if (avformat_open_input(&format, hostPath.c_str(), nullptr, nullptr) < 0)
        return "cannot open the file";
    if (avformat_find_stream_info(format, nullptr) < 0) return "cannot read its streams";
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, type, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return "no stream that can be decoded";
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0)
        return "cannot start the decoder";
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    return frame && packet ? nullptr : "out of memory";
}

void RAvDecoder::Feed() {
    while (av_read_frame(format, packet) >= 0) {
        const bool ours = packet->stream_index == stream;
        if (ours) avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        if (ours) return;
    }
    avcodec_send_packet(codec, nullptr);
    drained = true;
}

bool RAvDecoder::Rewind() {
    if (av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec);
    drained = false;
    return true;
}

}  // namespace qr
