// The formats games ship beside PNG and BMP, decoded to the same pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform_Image.h"

namespace qr {
namespace {

namespace fs = std::filesystem;
const fs::path kImages = fs::path(QR_SOURCE_DIR) / "tests" / "platform" / "images";

std::vector<uint8_t> Bytes(const std::string& name) {
    std::ifstream in(kImages / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 4 x 2 picture every fixture holds, as B, G, R per pixel.
constexpr uint8_t kPattern[8][3] = {{0, 0, 255}, {0, 255, 0},   {255, 0, 0},   {255, 255, 255},
                                    {0, 0, 0},   {0, 255, 255}, {255, 255, 0}, {128, 128, 128}};

TEST(PlatformImageFormats, EveryFormatGivesThePattern) {
    struct RCase {
        const char* file;
        int tolerance;  // JPEG is lossy
    } const cases[] = {
        {"pattern.gif", 0}, {"pattern.jpg", 40}, {"pattern.tga", 0},
        {"pattern.pcx", 0}, {"pattern.ico", 0},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string name = c.file;
        std::optional<TBitmap32> img = name.ends_with(".tga")
                                           ? LoadImageFile((kImages / name).string())
                                           : DecodeImage(Bytes(name));
        ASSERT_TRUE(img);
        ASSERT_EQ(img->width, 4);
        ASSERT_EQ(img->height, 2);
        for (int i = 0; i < 8; ++i) {
            const uint8_t* p = img->Row(i / 4) + size_t(i % 4) * 4;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], kPattern[i][k], c.tolerance) << i;
            EXPECT_EQ(p[3], 255) << i;
        }
    }
}

TEST(PlatformImageFormats, HugeOrDamagedHeadersAreRefused) {
    std::vector<uint8_t> gif = Bytes("pattern.gif");
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // 65535 x 65535
    std::vector<uint8_t> jpg = Bytes("pattern.jpg");
    bool patched = false;
    for (size_t i = 2; i + 9 < jpg.size() && !patched; ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            jpg[i + 5] = jpg[i + 6] = jpg[i + 7] = jpg[i + 8] = 0xFF;
            patched = true;
        }
    ASSERT_TRUE(patched);
    // A first frame reaching beyond the logical screen (the decoder corrupts
    // its memory on those).
    std::vector<uint8_t> frame = Bytes("pattern.gif");
    for (size_t i = 13; i + 10 < frame.size(); ++i)
        if (frame[i] == 0x2C && frame[i + 5] == 4 && frame[i + 7] == 2) {
            frame[i + 7] = 3;
            break;
        }
    // A first code size no GIF has (the decoder overruns its tables).
    std::vector<uint8_t> code = Bytes("pattern.gif");
    for (size_t i = 13; i + 10 < code.size(); ++i)
        if (code[i] == 0x2C) {
            size_t at = i + 10;
            if (code[i + 9] & 0x80) at += 3 * (size_t(2) << (code[i + 9] & 7));
            code[at] = 73;
            break;
        }
    std::vector<uint8_t> cut = Bytes("pattern.pcx");
    cut.resize(20);
    std::vector<uint8_t> none{'G', 'I', 'F'};
    for (const std::vector<uint8_t>* bytes : {&gif, &jpg, &frame, &code, &cut, &none})
        EXPECT_FALSE(DecodeImage(*bytes));
    // A Targa picture has no signature: only its name makes it one.
    EXPECT_FALSE(DecodeImage(Bytes("pattern.tga")));
}

}  // namespace
}  // namespace qr
