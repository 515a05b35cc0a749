// The DSP kernels of the effect chain: each processes interleaved stereo in
// place at kAudioRate. Made (and their buffers allocated) on the game thread;
// Set and Process never allocate, so the audio thread may call them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Platform_Audio.h"

namespace qr {

class CAudioEffect {
public:
    virtual ~CAudioEffect() = default;
    /// A record that AudioFxValid accepted.
    virtual void Set(const RAudioFxParams& p) = 0;
    virtual void Process(float* lr, int32_t frames) = 0;
};

/// A new effect at its defaults.
std::unique_ptr<CAudioEffect> MakeAudioEffect(EAudioEffect fx);

}  // namespace qr
