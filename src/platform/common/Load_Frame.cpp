/*
 * Composes the loading window's picture in memory as one bitmap per progress state.
 * TakeLoadPictures runs first and settles the three pictures, moving out those in the options and
 * drawing substitutes for the rest. ComposeLoadFrame then builds each frame from nothing, painting
 * backdrop, empty bar, full bar and label in that order, so later layers cover earlier ones. It
 * keeps no state between calls.
 */
#include "platform/common/Load_Frame.h"

#include <algorithm>
#include <cstring>

#include "platform/common/Bitmap_Face.h"

namespace qr {

namespace {

void Fill(TBitmap32& bmp, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t b, uint8_t g,
          uint8_t r) {
    // The rectangle is cut to the bitmap, so it may hang over an edge: x = -3 with w = 10 fills
    // columns 0 to 6.
    for (int32_t py = std::max(y, 0); py < std::min(y + h, bmp.height); ++py)
        for (int32_t px = std::max(x, 0); px < std::min(x + w, bmp.width); ++px) {
            uint8_t* p = bmp.Row(py) + size_t(px) * 4;
            p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
        }
}

// A slate backdrop with a light frame and a darker inner line.
TBitmap32 DefaultPicture() {
    TBitmap32 bmp;
    bmp.Resize(LOAD_DEFAULT_WIDTH, LOAD_DEFAULT_HEIGHT);
    for (int32_t y = 0; y < bmp.height; ++y) {
        // Darkens from top to bottom: with a height of 92, row 0 gets 96 and row 91 gets 96 - 39 =
        // 57.
        uint8_t shade = uint8_t(96 - y * 40 / bmp.height);
        Fill(bmp, 0, y, bmp.width, 1, uint8_t(shade + 40), uint8_t(shade + 8), shade);
    }
    Fill(bmp, 0, 0, bmp.width, 1, 200, 190, 180);
    Fill(bmp, 0, bmp.height - 1, bmp.width, 1, 200, 190, 180);
    Fill(bmp, 0, 0, 1, bmp.height, 200, 190, 180);
    Fill(bmp, bmp.width - 1, 0, 1, bmp.height, 200, 190, 180);
    const uint8_t white[3] = {240, 240, 240};
    DrawFaceText(bmp, 24, 24, "Loading", white, 0, 0, bmp.width, bmp.height);
    return bmp;
}

TBitmap32 DefaultBar(uint8_t b, uint8_t g, uint8_t r) {
    TBitmap32 bmp;
    bmp.Resize(64, LOAD_BAR_HEIGHT);
    Fill(bmp, 0, 0, bmp.width, bmp.height, b, g, r);
    // Halving before adding 127 lightens the top two rows and stays within a byte: 72 becomes 163,
    // and 255 would give 254.
    Fill(bmp, 0, 0, bmp.width, 2, uint8_t(b / 2 + 127), uint8_t(g / 2 + 127), uint8_t(r / 2 + 127));
    return bmp;
}

// Source-over of one pixel. An opaque or a clear source gives the same bytes
// as the rounded blend, without its arithmetic: the loading window composes
// its whole frame on every progress step.
void Blend(uint8_t* d, const uint8_t* s) {
    unsigned a = s[3];
    if (a == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
    } else if (a != 0) {
        // Adding 127 rounds to nearest: source 200 over 100 at alpha 128 is (25600 + 12700 + 127)
        // / 255 = 150.
        for (int i = 0; i < 3; ++i) d[i] = uint8_t((s[i] * a + d[i] * (255 - a) + 127) / 255);
    }
    d[3] = 255;
}

// Draws `src` into the rectangle: scaled to it (nearest pixel) or at its own
// size; in both cases clipped to the first `clipW` columns of the rectangle.
void DrawPicture(TBitmap32& dst, const TBitmap32& src, const LoadRect& r, bool stretch,
                 int32_t clipW) {
    if (src.width <= 0 || src.height <= 0 || r.w <= 0 || r.h <= 0) return;
    int32_t w = std::min(clipW, stretch ? r.w : src.width);
    int32_t h = stretch ? r.h : std::min(r.h, src.height);
    // The columns that fall inside the frame.
    const int32_t x0 = std::max(0, -r.x), x1 = std::min(w, dst.width - r.x);
    for (int32_t y = 0; y < h; ++y) {
        // Since y stays below r.h, sy stays below src.height. The product is taken in 64 bits so
        // that large sizes do not overflow.
        int32_t dy = r.y + y, sy = stretch ? int32_t(int64_t(y) * src.height / r.h) : y;
        if (dy < 0 || dy >= dst.height) continue;
        uint8_t* row = dst.Row(dy);
        const uint8_t* from = src.Row(sy);
        for (int32_t x = x0; x < x1; ++x) {
            int32_t sx = stretch ? int32_t(int64_t(x) * src.width / r.w) : x;
            Blend(row + size_t(r.x + x) * 4, from + size_t(sx) * 4);
        }
    }
}

}  // namespace

LoadPictures TakeLoadPictures(LoadOptions& options) {
    LoadPictures p;
    // A picture without width counts as absent, while the bars are tested for presence alone;
    // DrawPicture skips an empty one.
    p.picture = options.picture && options.picture->width > 0 ? std::move(*options.picture)
                                                              : DefaultPicture();
    p.barBack = options.barBack ? std::move(*options.barBack) : DefaultBar(72, 64, 60);
    p.barFront = options.barFront ? std::move(*options.barFront) : DefaultBar(230, 150, 40);
    // A moved-from picture still counts as present, so it is reset; a second call would then yield
    // the defaults.
    options.picture.reset();
    options.barBack.reset();
    options.barFront.reset();
    return p;
}

TBitmap32 ComposeLoadFrame(const LoadLayout& layout, const LoadPictures& pictures, bool scaleFull,
                           int32_t fullWidth, std::string_view label) {
    TBitmap32 frame;
    frame.Resize(layout.window.w, layout.window.h);
    LoadRect all{0, 0, frame.width, frame.height};
    std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(255));
    DrawPicture(frame, pictures.picture, all, false, frame.width);
    if (layout.barVisible) {
        DrawPicture(frame, pictures.barBack, layout.empty, true, layout.empty.w);
        LoadRect full = layout.full;
        // This width is also the scaling width: with scaleFull the whole bar picture is squeezed
        // into the progress made, otherwise its first columns are uncovered. Negative progress
        // draws nothing.
        full.w = std::max(fullWidth, 0);
        DrawPicture(frame, pictures.barFront, full, scaleFull, full.w);
    }
    if (layout.labelVisible) {
        const uint8_t black[3] = {0, 0, 0};
        const LoadRect& l = layout.label;
        DrawFaceText(frame, l.x, l.y + (l.h - FACE_CELL_HEIGHT) / 2, label, black, l.x, l.y, l.w,
                     l.h);
    }
    return frame;
}

uint32_t LoadKeyColour(const TBitmap32& picture) {
    if (picture.width <= 0 || picture.height <= 0) return 0;
    uint32_t c;
    // Rows run top down, so the last one is the bottom. On a little-endian machine the bytes 10,
    // 20, 30, FF (hex) give 0xFF302010.
    std::memcpy(&c, picture.Row(picture.height - 1), 4);
    return c;
}

}  // namespace qr
