// Splash videos: a file's frames decoded one after another as bitmaps, for a
// backend to show at the video's own rate, and its sound track as a stream
// for the mixer.
//
// Backends, chosen at build: libavformat with libavcodec, else none (every
// video then fails to open, and the splash shows an empty panel).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Platform_Audio.h"
#include "support/Support_Bitmap.h"

namespace qr {

class VideoReader {
public:
    virtual ~VideoReader() = default;
    /// The natural size of the pictures.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    /// Seconds each frame stays on screen (1/25 when the file does not say).
    virtual double FrameSeconds() const = 0;
    /// The next frame at the natural size; false at the end or on damage.
    virtual bool NextFrame(TBitmap32& frame) = 0;
    /// Back to the first frame (looping videos); false when the file cannot seek.
    virtual bool Rewind() = 0;
    /// The sound track from its start, for a voice of the mixer (it reads the
    /// file on its own, beside the pictures); null when there is none.
    virtual std::unique_ptr<AudioStream> OpenSound() { return nullptr; }
};

/// Opens the video at a game path; null with `error` set when it cannot be
/// read or holds no video stream the backend decodes.
std::unique_ptr<VideoReader> OpenVideo(std::string_view path, std::string& error);

}  // namespace qr
