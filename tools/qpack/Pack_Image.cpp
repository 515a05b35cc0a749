/*
 * Joins whole-file reading and writing with the platform's PNG codec; a decode that yields no
 * bitmap becomes an exception, which callers can report with the file's name.
 */
#include "Pack_Image.h"

#include <stdexcept>

#include "Pack_Text.h"
#include "platform/Platform_Image.h"

namespace qr::pack {

TBitmap32 LoadPng(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    std::optional<TBitmap32> bmp = DecodePng(bytes);
    if (!bmp) throw std::runtime_error("not a valid PNG image");
    return std::move(*bmp);
}

void SavePng(const std::filesystem::path& file, const TBitmap32& bmp) {
    std::vector<uint8_t> bytes = EncodePng(bmp);
    WriteFileBytes(file, bytes.data(), bytes.size());
}

}  // namespace qr::pack
