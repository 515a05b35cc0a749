/*
 * Loads the libav libraries at run time and drives one demuxer and decoder pair for a single
 * stream of a file. TheAv resolves the table of calls once, and everything else reaches libav
 * through it. After a successful Open, the caller asks the decoder for frames and calls Feed when
 * it wants more input, until the drained flag says that the flush was sent. Rewind undoes that
 * state so the same objects can decode again from the start.
 */
#include "platform/av/Av_Decode.h"

#include <dlfcn.h>

#include "platform/posix/Posix_Symbol.h"

namespace qr {

const RAv* TheAv() {
    // A function-local static is initialised once even when two threads arrive together, so the
    // game and audio threads share one result, and a failure is not retried.
    static const RAv* av = []() -> const RAv* {
        void* libs[5];
        int i = 0;
        for (const char* name : {"libavformat.so.59", "libavcodec.so.59", "libavutil.so.57",
                                 "libswscale.so.6", "libswresample.so.4"}) {
            libs[i] = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (!libs[i++]) return nullptr;
        }
        auto Find = [&](const char* name, auto& to) {
            // Each name is looked up in all five libraries, so the list below need not say which
            // one exports it.
            for (void* l : libs)
                if (FindSymbol(l, name, to)) return true;
            return false;
        };
        // Static, because the returned pointer must outlive this lambda.
        static RAv a{};
        const bool all =
            Find("av_find_best_stream", a.avFindBestStream) &&
            Find("av_frame_alloc", a.avFrameAlloc) && Find("av_frame_free", a.avFrameFree) &&
            Find("av_guess_frame_rate", a.avGuessFrameRate) &&
            Find("av_log_set_level", a.avLogSetLevel) && Find("av_packet_alloc", a.avPacketAlloc) &&
            Find("av_packet_free", a.avPacketFree) && Find("av_packet_unref", a.avPacketUnref) &&
            Find("av_read_frame", a.avReadFrame) && Find("av_seek_frame", a.avSeekFrame) &&
            Find("avcodec_alloc_context3", a.avcodecAllocContext3) &&
            Find("avcodec_flush_buffers", a.avcodecFlushBuffers) &&
            Find("avcodec_free_context", a.avcodecFreeContext) &&
            Find("avcodec_open2", a.avcodecOpen2) &&
            Find("avcodec_parameters_to_context", a.avcodecParametersToContext) &&
            Find("avcodec_receive_frame", a.avcodecReceiveFrame) &&
            Find("avcodec_send_packet", a.avcodecSendPacket) &&
            Find("avformat_close_input", a.avformatCloseInput) &&
            Find("avformat_find_stream_info", a.avformatFindStreamInfo) &&
            Find("avformat_open_input", a.avformatOpenInput) &&
            Find("swr_alloc_set_opts2", a.swrAllocSetOpts2) && Find("swr_close", a.swrClose) &&
            Find("swr_convert", a.swrConvert) && Find("swr_free", a.swrFree) &&
            Find("swr_get_out_samples", a.swrGetOutSamples) && Find("swr_init", a.swrInit) &&
            Find("swr_set_matrix", a.swrSetMatrix) && Find("sws_freeContext", a.swsFreeContext) &&
            Find("sws_getCachedContext", a.swsGetCachedContext) && Find("sws_scale", a.swsScale);
        // All or nothing: callers never test a single pointer for null.
        return all ? &a : nullptr;
    }();
    return av;
}

// Also cleans up after an Open that stopped halfway, since these libav calls accept pointers that
// are still null.
RAvDecoder::~RAvDecoder() {
    if (!TheAv()) return;  // nothing was opened
    Av().avFrameFree(&frame);
    Av().avPacketFree(&packet);
    Av().avcodecFreeContext(&codec);
    Av().avformatCloseInput(&format);
}

// Each early return leaves what was already made in the members, for the destructor to free.
const char* RAvDecoder::Open(const std::string& hostPath, AVMediaType type) {
    if (!TheAv()) return "the video libraries are not installed";
    if (Av().avformatOpenInput(&format, hostPath.c_str(), nullptr, nullptr) < 0)
        return "cannot open the file";
    if (Av().avformatFindStreamInfo(format, nullptr) < 0) return "cannot read its streams";
    const AVCodec* decoder = nullptr;
    // The two -1 values express no wish for a certain stream or a related one; a negative result
    // is an error code, not an index.
    stream = Av().avFindBestStream(format, type, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return "no stream that can be decoded";
    codec = Av().avcodecAllocContext3(decoder);
    if (!codec || Av().avcodecParametersToContext(codec, format->streams[stream]->codecpar) < 0 ||
        Av().avcodecOpen2(codec, decoder, nullptr) < 0)
        return "cannot start the decoder";
    frame = Av().avFrameAlloc();
    packet = Av().avPacketAlloc();
    return frame && packet ? nullptr : "out of memory";
}

void RAvDecoder::Feed() {
    while (Av().avReadFrame(format, packet) >= 0) {
        // Noted before the unref, which resets the packet's fields, stream_index included.
        const bool ours = packet->stream_index == stream;
        if (ours) Av().avcodecSendPacket(codec, packet);
        Av().avPacketUnref(packet);
        if (ours) return;
    }
    // Any read failure counts as the end. A null packet makes the decoder hand out the frames it
    // still holds.
    Av().avcodecSendPacket(codec, nullptr);
    drained = true;
}

bool RAvDecoder::Rewind() {
    if (Av().avSeekFrame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // The flush drops buffered frames and ends draining; without it the decoder would refuse new
    // packets after the end was reached.
    Av().avcodecFlushBuffers(codec);
    drained = false;
    return true;
}

}  // namespace qr
