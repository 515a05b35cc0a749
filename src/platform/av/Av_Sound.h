// The sound track of a video, decoded while it plays.
#pragma once

#include <memory>
#include <string>

#include "platform/Platform_Audio.h"

namespace qr {

/// A stream of the file's best audio track as the mix wants it (stereo float at
/// kAudioRate), reading the file on its own so that it runs beside the pictures;
/// null when the file has no audio track that can be decoded.
std::unique_ptr<AudioStream> OpenVideoSound(const std::string& hostPath);

}  // namespace qr
