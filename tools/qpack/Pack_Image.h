// Image files of the project folder: frames, backgrounds and the loading images
// are PNG files, read and written through the platform's image codec.
#pragma once

#include <filesystem>

#include "support/Support_Bitmap.h"

namespace qr::pack {

/// Reads a PNG file. Throws std::runtime_error with a short reason.
TBitmap32 LoadPng(const std::filesystem::path& file);
/// Writes `bmp` as an RGBA PNG file; LoadPng gives back exactly its pixels.
void SavePng(const std::filesystem::path& file, const TBitmap32& bmp);

}  // namespace qr::pack
