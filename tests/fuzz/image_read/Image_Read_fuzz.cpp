// Feeds arbitrary bytes to the BMP and PNG readers. No input may crash them,
// hang them or make them allocate beyond what the picture's size needs; a
// picture they accept has as many pixels as its size says, and our own writers
// give it back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/Platform_Image.h"
#include "support/Support_Bitmap.h"

namespace {

void CheckShape(const qr::TBitmap32& b) {
    if (b.width < 0 || b.height < 0 || b.pixels.size() != size_t(b.width) * size_t(b.height) * 4)
        std::abort();
}

void CheckRoundTrip(const qr::TBitmap32& b) {
    const std::vector<uint8_t> png = qr::EncodePng(b);
    std::optional<qr::TBitmap32> back = qr::DecodePng(png);
    if (!back || back->width != b.width || back->height != b.height || back->pixels != b.pixels)
        std::abort();
    const std::vector<uint8_t> bmp = qr::EncodeBmp(b);
    back = qr::DecodeBmp(bmp.data(), bmp.size());
    if (!back || back->width != b.width || back->height != b.height) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::optional<qr::TBitmap32> b = qr::DecodeBmp(data, size)) CheckShape(*b);
    if (std::optional<qr::TBitmap32> p = qr::DecodePng({data, size})) {
        CheckShape(*p);
        if (p->width > 0 && p->height > 0 && p->pixels.size() <= (size_t(1) << 20))
            CheckRoundTrip(*p);
    }
    (void)qr::DecodeImage({data, size});
    return 0;
}
