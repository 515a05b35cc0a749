/*
 * Reads and writes the image and mask records. Both readers empty their target, check the version,
 * and compare the stated size with the bytes present before allocating for it. Pixels keep their
 * file order in memory, while mask cells change from rows in the file to columns in memory.
 */
#include "data/Image_Record.h"

namespace qr {

namespace {
constexpr int32_t kImageVersion = 800;
constexpr int32_t kMaskVersion = 800;
}  // namespace

bool ReadImage(CStream& s, TBitmap32& image) {
    image = TBitmap32{};
    if (s.ReadInt() != kImageVersion) return false;
    int32_t w = s.ReadInt();
    int32_t h = s.ReadInt();
    if (w < 0 || h < 0) return false;
    if (w == 0 || h == 0) {  // no pixel block follows; the size is kept all the same
        image.width = w;
        image.height = h;
        return true;
    }
    auto block = s.ReadBlock();
    // The size must match the pixel bytes present; checked before anything is
    // allocated for it (w * h fits in 64 bits).
    uint64_t pixelCount = uint64_t(w) * uint64_t(h);
    // Counts whole pixels in the block: a 3 x 2 image needs 6, so 24 bytes pass (24 / 4 = 6) and
    // 23 fail (23 / 4 = 5).
    if (pixelCount > block->Size() / 4) return false;
    image.width = w;
    image.height = h;
    image.pixels = std::move(block->Bytes());
    // Cuts off whatever the block holds after the last pixel, so that the buffer is exactly width
    // x height x 4 bytes.
    image.pixels.resize(size_t(pixelCount) * 4);
    return true;
}

void WriteImage(CStream& s, const TBitmap32& image) {
    s.WriteInt(kImageVersion);
    s.WriteInt(image.width);
    s.WriteInt(image.height);
    // An image with a zero side ends after its size, without even a block length, as ReadImage
    // expects.
    if (image.width <= 0 || image.height <= 0) return;
    s.WriteInt(int32_t(image.pixels.size()));
    s.WriteBytes(image.pixels.data(), image.pixels.size());
}

void TMask::Resize(int32_t w, int32_t h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    // Clears old cells too when the size stays the same.
    bits.assign(size_t(width) * size_t(height), 0);
}

bool TMask::Read(CStream& s) {
    *this = TMask{};
    if (s.ReadInt() != kMaskVersion) return false;
    int32_t w = s.ReadInt();
    int32_t h = s.ReadInt();
    left = s.ReadInt();
    right = s.ReadInt();
    bottom = s.ReadInt();
    top = s.ReadInt();
    if (w < 0 || h < 0) return false;
    uint64_t cells = uint64_t(w) * uint64_t(h);
    // Each cell takes 4 bytes in the file; checking here keeps a false size from causing a huge
    // allocation and covers the unchecked pointer reads below.
    if (cells > s.Remaining() / 4) throw StreamError("Mask beyond the data");
    Resize(w, h);
    const uint8_t* p = s.Data() + s.Position();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x, p += 4) {
            // Puts the little-endian bytes together as a signed number. Only values above 0 are
            // solid: FF FF FF FF is -1 and reads as clear.
            int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
            // The file runs along rows, the grid along columns: with h = 3, the second cell in the
            // file is (1, 0) and lands in bits[3].
            bits[size_t(x) * size_t(h) + size_t(y)] = v > 0;
        }
    }
    // The loop read through a raw pointer, so the stream has yet to move past the cells.
    s.Skip(size_t(cells) * 4);
    return true;
}

void TMask::Write(CStream& s) const {
    s.WriteInt(kMaskVersion);
    s.WriteInt(width);
    s.WriteInt(height);
    s.WriteInt(left);
    s.WriteInt(right);
    s.WriteInt(bottom);
    s.WriteInt(top);
    size_t count = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    std::vector<uint8_t> cells(count * 4, 0);
    if (bits.size() == count) {  // a grid never sized writes as all clear
        uint8_t* p = cells.data();
        // Setting the lowest of four zeroed bytes gives the 32-bit value 0 or 1.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x, p += 4) p[0] = Get(x, y) ? 1 : 0;
    }
    s.WriteBytes(cells.data(), cells.size());
}

}  // namespace qr
