// What the video's pictures and its sound share: a file open for one of its
// streams, with that stream's decoder.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace qr {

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
