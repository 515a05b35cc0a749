// What the video's pictures and its sound share: a file open for one of its
// streams, with that stream's decoder.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace qr {

/// The libav calls we make. The libraries are opened with dlopen by the first
/// video (the headers give only the types): with what they pull in they are
/// most of the runner's start-up, which a game without video should not pay.
struct RAv {
    decltype(&av_find_best_stream) avFindBestStream;
    decltype(&av_frame_alloc) avFrameAlloc;
    decltype(&av_frame_free) avFrameFree;
    decltype(&av_guess_frame_rate) avGuessFrameRate;
    decltype(&av_log_set_level) avLogSetLevel;
    decltype(&av_packet_alloc) avPacketAlloc;
    decltype(&av_packet_free) avPacketFree;
    decltype(&av_packet_unref) avPacketUnref;
    decltype(&av_read_frame) avReadFrame;
    decltype(&av_seek_frame) avSeekFrame;
    decltype(&avcodec_alloc_context3) avcodecAllocContext3;
    decltype(&avcodec_flush_buffers) avcodecFlushBuffers;
    decltype(&avcodec_free_context) avcodecFreeContext;
    decltype(&avcodec_open2) avcodecOpen2;
    decltype(&avcodec_parameters_to_context) avcodecParametersToContext;
    decltype(&avcodec_receive_frame) avcodecReceiveFrame;
    decltype(&avcodec_send_packet) avcodecSendPacket;
    decltype(&avformat_close_input) avformatCloseInput;
    decltype(&avformat_find_stream_info) avformatFindStreamInfo;
    decltype(&avformat_open_input) avformatOpenInput;
    decltype(&swr_alloc_set_opts2) swrAllocSetOpts2;
    decltype(&swr_close) swrClose;
    decltype(&swr_convert) swrConvert;
    decltype(&swr_free) swrFree;
    decltype(&swr_get_out_samples) swrGetOutSamples;
    decltype(&swr_init) swrInit;
    decltype(&swr_set_matrix) swrSetMatrix;
    decltype(&sws_freeContext) swsFreeContext;
    decltype(&sws_getCachedContext) swsGetCachedContext;
    decltype(&sws_scale) swsScale;
};

/// The opened libraries; null when one is missing or lacks a call (decided once).
const RAv* TheAv();
/// Only once TheAv() gave the libraries: every decoder call comes after a
/// successful RAvDecoder::Open.
inline const RAv& Av() {
    return *TheAv();
}

struct RAvDecoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    bool drained = false;  ///< the end of the file was reached and the flush sent

    RAvDecoder() = default;
    RAvDecoder(const RAvDecoder&) = delete;
    RAvDecoder& operator=(const RAvDecoder&) = delete;
    ~RAvDecoder();

    /// Opens the file and the decoder of its best stream of this type; null
    /// when done, else what failed, in words.
    const char* Open(const std::string& hostPath, AVMediaType type);
    /// Gives the decoder the next packet of its stream; at the end, the flush.
    void Feed();
    /// Back to the start of the stream; false when the file cannot seek.
    bool Rewind();
};

}  // namespace qr
