// CSound: a sound resource as stored; the sound layer prepares and plays it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/Support_Stream.h"

namespace qr {

/// Kind 3 is played from a file through the multimedia player.
constexpr int32_t kSoundKindMultimedia = 3;

class CSound {
public:
    /// How the sound is played (interpreted by the sound layer); -1 for a new sound.
    int32_t kind = -1;
    /// File name extension of the sound data, with its dot.
    std::string fileType;
    /// Name of the file the sound was made from.
    std::string fileName;
    /// The sound file's bytes; none when the record carries no data.
    std::optional<std::vector<uint8_t>> data;
    /// Effect bits: chorus 1, echo 2, flanger 4, gargle 8, reverb 16,
    /// compressor 32, equalizer 64.
    int32_t effects = 0;
    double volume = 1.0;  // 0 to 1
    double pan = 0.0;     // -1 (left) to 1 (right)
    /// Prepare the sound at start rather than when first played.
    bool preload = true;
    /// Set by the sound layer when the sound is prepared.
    int32_t soundHandle = -1;
    /// Set by the sound layer when the data is written to the temporary folder.
    std::string tempFile;

    /// Reads a sound record (version 800) after its name; resets the sound first.
    bool Read(CStream& s);
    void Write(CStream& s) const;
};

}  // namespace qr
