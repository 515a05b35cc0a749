// The audio backends' constructors, for the start-up choice in Platform_Audio.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform_Audio.h"

namespace qr {

/// Mixes when the game clock advances; into `wavOut` (host path) unless empty.
std::unique_ptr<AudioDevice> MakeNullAudio(const std::string& wavOut);
/// The SDL audio device (float, kAudioRate, stereo, small buffers); null with
/// `error` set when none opens.
std::unique_ptr<AudioDevice> MakeSdlAudio(std::string& error);

/// Decoders behind DecodeAudio, each on its library; empty on any failure.
RAudioData DecodeWav(std::span<const uint8_t> bytes);
RAudioData DecodeVorbis(std::span<const uint8_t> bytes);
RAudioData DecodeMp3(std::span<const uint8_t> bytes);
RAudioData DecodeMidi(std::span<const uint8_t> bytes);
/// Interleaved float frames at `rate` with `channels` channels (1 or 2) as a
/// stereo clip at kAudioRate.
std::shared_ptr<const RAudioClip> MakeClip(std::vector<float> samples, int32_t channels,
                                           int32_t rate);

}  // namespace qr

namespace qr {
/// The longest sound decoded whole, in seconds: longer ones are cut there.
constexpr int32_t kMaxDecodedSeconds = 600;
/// Ogg and MP3 pieces longer than this stream while they play instead.
constexpr int32_t kStreamSeconds = 30;
}  // namespace qr
