/*
 * Converts between Windows BMP files and TBitmap32 images. DecodeBmp reads the headers, then the
 * masks or palette, and checks the extent of the pixel data before it allocates the image; each
 * pixel then goes through the palette, a direct copy or the Channel masks into Put. EncodeBmp
 * writes a single form, 32 bits with masks, which DecodeBmp can read with its alpha. No state is
 * kept between calls.
 */
#include "support/Support_Bitmap.h"

#include <cstring>

namespace qr {

// Negative sizes become 0, and old pixels are not kept: the whole buffer is zeroed, alpha
// included.
void TBitmap32::Resize(int32_t w, int32_t h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(size_t(width) * size_t(height) * 4, 0);
}

namespace {

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
uint32_t U16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
    return U16(p) | U16(p + 2) << 16;
}

// Expands a channel masked out of a pixel to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // Finds the lowest set bit and the length of the run above it: 0x03E0 gives shift 5 and bits
    // 5. A zero mask must return early, since the search for a set bit would find none.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    uint8_t Get(uint32_t px, uint8_t absent) const {
        if (!mask) return absent;
        uint32_t v = (px & mask) >> shift;
        // Shifting a 32-bit one by 32 is undefined, hence the separate case for a full mask.
        uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Adding half of max rounds to nearest: 16 in a 5-bit channel gives (4080 + 15) / 31 =
        // 132.
        return uint8_t(max ? (v * 255 + max / 2) / max : 0);
    }
};

void Put(TBitmap32& bmp, int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    uint8_t* p = bmp.Row(y) + size_t(x) * 4;
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

}  // namespace

std::optional<TBitmap32> DecodeBmp(const uint8_t* data, size_t size) {
    // 26 bytes are the 14-byte file header and the smallest info header of 12.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    uint32_t pixelOffset = U32(data + 10);
    uint32_t headerSize = U32(data + 14);
    if (headerSize < 12 || 14 + size_t(headerSize) > size) return std::nullopt;
    const uint8_t* h = data + 14;
    int64_t w, hgt;
    uint32_t bpp, compression = 0, colorsUsed = 0;
    if (headerSize == 12) {
        w = int16_t(U16(h + 4));
        hgt = int16_t(U16(h + 6));
        bpp = U16(h + 10);
    } else {
        if (headerSize < 40) return std::nullopt;
        w = int32_t(U32(h + 4));
        hgt = int32_t(U32(h + 8));
        bpp = U16(h + 14);
        compression = U32(h + 16);
        colorsUsed = U32(h + 32);
    }
    // A negative height marks rows stored from the top. hgt is 64 bits wide, so even the lowest
    // 32-bit value can be negated.
    bool topDown = hgt < 0;
    if (topDown) hgt = -hgt;
    if (w <= 0 || hgt <= 0 || w > 32768 || hgt > 32768) return std::nullopt;
    if (compression != 0 && compression != 3) return std::nullopt;  // no RLE
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return std::nullopt;

    // alpha keeps its zero mask unless the file supplies one, so Get returns 255 for it below.
    Channel red, green, blue, alpha;
    if (bpp == 16) {
        red = Channel(0x7C00);
        green = Channel(0x03E0);
        blue = Channel(0x001F);
    }
    if (bpp == 32) {
        red = Channel(0xFF0000);
        green = Channel(0xFF00);
        blue = Channel(0xFF);
    }
    if (compression == 3) {
        if (bpp != 16 && bpp != 32) return std::nullopt;
        // From 52 bytes on, the header itself holds the masks, at offset 54; a shorter header is
        // followed by them.
        size_t maskAt = headerSize >= 52 ? 14 + 40 : 14 + headerSize;
        if (maskAt + 12 > size) return std::nullopt;
        red = Channel(U32(data + maskAt));
        green = Channel(U32(data + maskAt + 4));
        blue = Channel(U32(data + maskAt + 8));
        // A header of 56 bytes reaches to offset 70, so these four bytes lie within the size
        // already checked.
        if (headerSize >= 56) alpha = Channel(U32(data + maskAt + 12));
    }

    // Palette for the indexed depths.
    std::vector<uint8_t> palette;
    if (bpp <= 8) {
        size_t entries = colorsUsed ? colorsUsed : (size_t(1) << bpp);
        if (entries > 256) return std::nullopt;
        size_t entrySize = headerSize == 12 ? 3 : 4;
        size_t at = 14 + headerSize;
        if (at + entries * entrySize > size) return std::nullopt;
        // Room for 256 colours whatever the file holds: a pixel index past its entries reads black
        // instead of running off the buffer.
        palette.resize(256 * 3, 0);
        for (size_t i = 0; i < entries; ++i)
            std::memcpy(&palette[i * 3], data + at + i * entrySize, 3);
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits fill 15 bytes and take 16.
    size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    // The offset is compared first, so the subtraction cannot wrap around.
    if (pixelOffset > size || stride * size_t(hgt) > size - pixelOffset) return std::nullopt;

    TBitmap32 bmp;
    bmp.Resize(int32_t(w), int32_t(hgt));
    for (int32_t row = 0; row < hgt; ++row) {
        const uint8_t* src = data + pixelOffset + stride * size_t(row);
        int32_t y = topDown ? row : int32_t(hgt) - 1 - row;
        for (int32_t x = 0; x < w; ++x) {
            if (bpp <= 8) {
                size_t bit = size_t(x) * bpp;
                // The leftmost pixel sits in the high bits: at 4 bits, x = 3 starts at bit 12,
                // giving byte 1 with shift 0, its low half.
                uint32_t idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                const uint8_t* c = &palette[idx * 3];
                Put(bmp, x, y, c[0], c[1], c[2], 255);
            } else if (bpp == 24) {
                const uint8_t* c = src + size_t(x) * 3;
                Put(bmp, x, y, c[0], c[1], c[2], 255);
            } else {
                uint32_t px = bpp == 16 ? U16(src + size_t(x) * 2) : U32(src + size_t(x) * 4);
                Put(bmp, x, y, blue.Get(px, 0), green.Get(px, 0), red.Get(px, 0),
                    alpha.Get(px, 255));
            }
        }
    }
    return bmp;
}

std::vector<uint8_t> EncodeBmp(const TBitmap32& bmp) {
    // BITMAPV4HEADER with bit fields, so the alpha channel travels with the image.
    const uint32_t headerSize = 108, offset = 14 + headerSize;
    const uint32_t imageSize = uint32_t(bmp.width) * uint32_t(bmp.height) * 4;
    std::vector<uint8_t> out(offset + imageSize, 0);
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    out[0] = 'B';
    out[1] = 'M';
    // For a 2 by 2 image this is 122 + 16 = 138 bytes.
    put32(2, uint32_t(out.size()));
    put32(10, offset);
    put32(14, headerSize);
    put32(18, uint32_t(bmp.width));
    put32(22, uint32_t(bmp.height));
    put16(26, 1);
    put16(28, 32);
    put32(30, 3);  // bit fields
    put32(34, imageSize);
    put32(38, 2835);
    put32(42, 2835);
    // Read as a little-endian number, the bytes B, G, R, A put alpha on top and blue lowest. These
    // masks say so, which lets the rows be copied unchanged.
    put32(54, 0x00FF0000);
    put32(58, 0x0000FF00);
    put32(62, 0x000000FF);
    put32(66, 0xFF000000);
    put32(70, 0x73524742);  // sRGB
    // The positive height written above means bottom-up, so the top row goes last. Rows of 4-byte
    // pixels need no padding.
    for (int32_t y = 0; y < bmp.height; ++y)
        std::memcpy(&out[offset + size_t(bmp.height - 1 - y) * size_t(bmp.width) * 4], bmp.Row(y),
                    size_t(bmp.width) * 4);
    return out;
}

}  // namespace qr
