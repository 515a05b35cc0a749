/*
 * Reads and writes a background as a version number and an image record, and rejects other
 * versions before touching the image.
 */
#include "data/Background_Class.h"

#include "data/Image_Record.h"

namespace qr {

namespace {
constexpr int32_t kBackgroundVersion = 710;
}

bool CBackground::Read(CStream& s) {
    *this = CBackground{};
    if (s.ReadInt() != kBackgroundVersion) return false;
    return ReadImage(s, image);
}

void CBackground::Write(CStream& s) const {
    s.WriteInt(kBackgroundVersion);
    WriteImage(s, image);
}

}  // namespace qr
