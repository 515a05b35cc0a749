// The formats that SDL2_image decodes for Platform_Image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "support/Support_Bitmap.h"

namespace qr {

/// GIF, JPEG, ICO, CUR and PCX by their signatures, TGA (which has none) when
/// `tga` says the file is named so; none for anything else, for a picture
/// larger than ImageSizeAllowed, or for damaged data.
std::optional<TBitmap32> DecodeOtherImage(std::span<const uint8_t> bytes, bool tga);

}  // namespace qr
