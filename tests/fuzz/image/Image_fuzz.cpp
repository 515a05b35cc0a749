// Feeds arbitrary bytes to the image decoding that sprite_add and
// background_add call: by signature, and as a Targa picture (which has none).
// No input may crash a decoder or make it allocate from a size it reads beyond
// the largest picture allowed, and every picture decoded must be whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Platform_Image.h"
#include "platform/sdl/Sdl_Image.h"

namespace {

void Check(const std::optional<qr::TBitmap32>& img) {
    if (!img) return;
    if (!qr::ImageSizeAllowed(img->width, img->height) ||
        img->pixels.size() != size_t(img->width) * size_t(img->height) * 4)
        std::abort();
}

// SDL keeps an error buffer per thread and SDL2_image loads its format
// libraries once: both are made here, before any input, so that no input
// seems to leak them.
void WarmUp() {
    static const uint8_t kBrokenPcx[] = {0x0A, 5, 1, 8, 0, 0, 0, 0, 3, 0, 1, 0};
    static const uint8_t kBrokenGif[] = {'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0,
                                         0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0};
    static const uint8_t kBrokenJpeg[] = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11,   8, 0,
                                          1,    0,    1,    1,    1, 0x11, 0};
    (void)qr::DecodeImage(kBrokenPcx);
    (void)qr::DecodeImage(kBrokenGif);
    (void)qr::DecodeImage(kBrokenJpeg);
    (void)qr::DecodeOtherImage(kBrokenPcx, true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WarmUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Check(qr::DecodeImage(bytes));
    Check(qr::DecodeOtherImage(bytes, true));
    return 0;
}
