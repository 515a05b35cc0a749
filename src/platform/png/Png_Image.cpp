// PNG through libpng, in memory; BMP through the support library.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"
#include "platform/sdl/Sdl_Image.h"
#include "support/Support_Text.h"

namespace qr {

namespace {

// Turns image bytes into 32-bit bitmaps and back. LoadImageFile reads a file and DecodeImage picks
// the decoder from the leading bytes, checking the size claimed by a PNG or BMP header before any
// decoding; SaveImageFile picks the encoder from the file name. Inside libpng, errors leave by
// longjmp to the setjmp in ReadPng or WritePng. DecodePng and EncodePng own the libpng structures,
// so these are released in one place whether or not the work succeeded.
const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct ReadCursor {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* cur = static_cast<ReadCursor*>(png_get_io_ptr(png));
    // pos never passes the size, so the subtraction cannot wrap. png_error does not return, so the
    // copy below runs only when enough bytes remain.
    if (n > cur->bytes.size() - cur->pos) png_error(png, "truncated");
    std::memcpy(out, cur->bytes.data() + cur->pos, n);
    cur->pos += n;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void NoFlush(png_structp) {}

// A damaged file is an ordinary result here: no printing, straight back to setjmp.
[[noreturn]] void QuietError(png_structp png, png_const_charp) {
    // libpng requires that its error handler does not return to it.
    png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// Every format to 8-bit RGBA, then to BGRA, which libpng swaps for us.
void RequestBgra(png_structp png, png_infop info) {
    // Expands palettes and low-depth grey to 8 bits, and a transparency chunk to a real alpha
    // channel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Only images that still lack alpha get this opaque one.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Must follow the requests above: it makes the row size in info describe the converted pixels,
    // which ReadPng then checks.
    png_read_update_info(png, info);
}

// Reads into `bmp`; false on any fault (libpng reports them by longjmp, so
// everything that changes after setjmp lives in the caller's frame).
bool ReadPng(png_structp png, png_infop info, ReadCursor& cur, TBitmap32& bmp,
             std::vector<png_bytep>& rows) {
    // The first pass gets 0 and goes on; an error in any libpng call below lands here again with
    // 1.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &cur, ReadFromMemory);
    // Refuses images wider or higher than 16384 pixels.
    png_set_user_limits(png, 1u << 14, 1u << 14);
#ifdef PNG_IGNORE_ADLER32
    // The deflate stream's own checksum costs a tenth of the decoding and
    // guards nothing the inflater does not: damaged data still cannot overrun.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    RequestBgra(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // libpng writes whole rows into the bitmap, so a row must be exactly four bytes per pixel.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) return false;
    bmp.Resize(int32_t(w), int32_t(h));
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = bmp.Row(int32_t(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool WritePng(png_structp png, png_infop info, const TBitmap32& bmp, std::vector<uint8_t>& out) {
    // Built before setjmp, so it is still alive after a jump back and is destroyed by the ordinary
    // return.
    std::vector<png_bytep> rows(size_t(bmp.height));
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, WriteToVector, NoFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(bmp.width), png_uint_32(bmp.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Memory holds BGRA while the file is declared RGBA; libpng swaps the channels as it writes.
    png_set_bgr(png);
    for (int32_t y = 0; y < bmp.height; ++y) rows[size_t(y)] = const_cast<png_bytep>(bmp.Row(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && EqualsNoCase(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

std::optional<TBitmap32> DecodePng(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    ReadCursor cur{bytes, 0};
    TBitmap32 bmp;
    std::vector<png_bytep> rows;
    bool ok = info && ReadPng(png, info, cur, bmp, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return std::nullopt;
    return bmp;
}

std::vector<uint8_t> EncodePng(const TBitmap32& bmp) {
    std::vector<uint8_t> out;
    if (bmp.width <= 0 || bmp.height <= 0) return out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && WritePng(png, info, bmp, out);
    png_destroy_write_struct(&png, &info);
    // Drops a half-written stream, so that empty always means failure; SaveImageFile relies on
    // this.
    if (!ok) out.clear();
    return out;
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// The cast to a signed 32-bit value comes before widening, so four 0xFF bytes give -1 and not
// 4294967295.
int64_t LittleEndianInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

// The size a PNG's header chunk or a bitmap's info header claims; a header too
// short to hold one passes (the decoder refuses it).
bool HeaderSizeAllowed(std::span<const uint8_t> bytes, bool png) {
    if (png) {
        if (bytes.size() < 24) return true;
        // Width and height follow the 8-byte signature and the chunk's 4-byte length and 4-byte
        // type, hence offsets 16 and 20.
        return ImageSizeAllowed(BigEndian32(&bytes[16]), BigEndian32(&bytes[20]));
    }
    if (bytes.size() < 26) return true;
    const int64_t h = LittleEndianInt32(&bytes[22]);
    // A negative height marks a bitmap stored top row first, so -480 is checked as 480. In 64 bits
    // even the lowest 32-bit value can be negated.
    return ImageSizeAllowed(LittleEndianInt32(&bytes[18]), h < 0 ? -h : h);
}

}  // namespace

std::optional<TBitmap32> DecodeImage(std::span<const uint8_t> bytes) {
    const bool png = bytes.size() >= 8 && std::memcmp(bytes.data(), PNG_SIGNATURE, 8) == 0;
    const bool bmp = !png && bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    if (!png && !bmp) return DecodeOtherImage(bytes, false);
    if (!HeaderSizeAllowed(bytes, png)) return std::nullopt;
    return png ? DecodePng(bytes) : DecodeBmp(bytes.data(), bytes.size());
}

std::optional<TBitmap32> LoadImageFile(std::string_view path) {
    std::optional<std::vector<uint8_t>> bytes = files::ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    // TGA data has no signature at its start, so the file name has to decide.
    if (EndsWithNoCase(path, ".tga")) return DecodeOtherImage(*bytes, true);
    return DecodeImage(*bytes);
}

bool SaveImageFile(std::string_view path, const TBitmap32& bmp) {
    std::vector<uint8_t> bytes = EndsWithNoCase(path, ".bmp") ? EncodeBmp(bmp) : EncodePng(bmp);
    return !bytes.empty() && files::WriteWholeFile(path, bytes);
}

}  // namespace qr
