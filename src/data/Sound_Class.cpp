/*
 * Loads and saves a sound as a versioned record in which a flag tells whether a block of sound
 * data follows.
 */
#include "data/Sound_Class.h"

namespace qr {

namespace {
constexpr int32_t kSoundVersion = 800;
}

bool CSound::Read(CStream& s) {
    *this = CSound{};
    if (s.ReadInt() != kSoundVersion) return false;
    kind = s.ReadInt();
    fileType = s.ReadString();
    fileName = s.ReadString();
    if (s.ReadBool()) data = std::move(s.ReadBlock()->Bytes());
    effects = s.ReadInt();
    volume = s.ReadReal();
    pan = s.ReadReal();
    preload = s.ReadBool();
    return true;
}

void CSound::Write(CStream& s) const {
    s.WriteInt(kSoundVersion);
    s.WriteInt(kind);
    s.WriteString(fileType);
    s.WriteString(fileName);
    s.WriteBool(data.has_value());
    // A block is its byte count, then the bytes. Data that is present but empty still writes a
    // count of 0, which keeps it distinct from no data.
    if (data) {
        s.WriteInt(int32_t(data->size()));
        s.WriteBytes(data->data(), data->size());
    }
    s.WriteInt(effects);
    s.WriteReal(volume);
    s.WriteReal(pan);
    s.WriteBool(preload);
}

}  // namespace qr
