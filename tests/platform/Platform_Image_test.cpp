/*
 * Sends generated bitmaps through the PNG encoder and decoders and through files on disk, and
 * expects the same pixels back. Damaged or missing input must give an empty result instead of a
 * partial picture.
 */
#include "platform/Platform_Image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Test_Folder.h"
#include "platform/Platform_Files.h"

namespace qr {
namespace {

TBitmap32 Gradient(int32_t w, int32_t h) {
    TBitmap32 bmp;
    bmp.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The four channels follow different formulas, so swapped channels, rows or columns
            // would show. Products wrap at 256: x 36, y 18 gives alpha 648, stored as 136. Alpha
            // is 0 along the first row and column, so the colours of fully transparent pixels must
            // survive too.
            uint8_t* p = bmp.Row(y) + size_t(x) * 4;
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 13), p[2] = uint8_t(x + y),
            p[3] = uint8_t(x * y);
        }
    return bmp;
}

TEST(PlatformImage, PngRoundTripIsExactAndDeterministic) {
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {3, 2}, {37, 19}};
    for (auto [w, h] : sizes) {
        TBitmap32 bmp = Gradient(w, h);
        std::vector<uint8_t> png = EncodePng(bmp);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png, EncodePng(bmp));
        std::optional<TBitmap32> back = DecodePng(png);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_EQ(back->pixels, bmp.pixels) << w << "x" << h;
        EXPECT_EQ(DecodeImage(png)->pixels, bmp.pixels);
    }
    EXPECT_TRUE(EncodePng(TBitmap32{}).empty());
}

TEST(PlatformImage, DamagedInputGivesNothing) {
    std::vector<uint8_t> png = EncodePng(Gradient(16, 16));
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    std::vector<uint8_t> flipped = png;
    // Byte 40 lies past the 8-byte signature and the 25-byte IHDR chunk, in the type field of the
    // next chunk: the header still reads well and the damage comes later.
    flipped[40] ^= 0xFF;
    const std::vector<uint8_t> cases[] = {
        {}, {'B'}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, truncated, flipped};
    for (const auto& bytes : cases) EXPECT_FALSE(DecodeImage(bytes).has_value()) << bytes.size();
}

TEST(PlatformImage, FilesByExtension) {
    namespace fs = std::filesystem;
    fs::path dir = test::MakeTestFolder("qr_image_files_");
    TBitmap32 bmp = Gradient(5, 4);
    // Made opaque so that the comparison does not hang on how a format treats alpha.
    for (uint8_t* p = bmp.pixels.data(); p < bmp.pixels.data() + bmp.pixels.size(); p += 4)
        p[3] = 255;
    for (const char* name : {"shot.png", "shot.BMP"}) {
        std::string path = (dir / name).string();
        ASSERT_TRUE(SaveImageFile(path, bmp)) << name;
        std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(path);
        ASSERT_TRUE(bytes.has_value());
        // name[5] is the first letter of the extension; the upper-case BMP also shows that its
        // case does not matter.
        EXPECT_EQ((*bytes)[0], name[5] == 'p' ? 0x89 : 'B') << name;
        std::optional<TBitmap32> back = LoadImageFile(path);
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(back->pixels, bmp.pixels) << name;
    }
    EXPECT_FALSE(LoadImageFile((dir / "missing.png").string()).has_value());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qr
