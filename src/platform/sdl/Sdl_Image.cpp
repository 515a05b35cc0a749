// The image formats beyond PNG and BMP (GIF, JPEG, TGA, PCX, ICO and CUR),
// decoded by SDL2_image. Each is first measured from its own header and
// refused when it claims more than ImageSizeAllowed lets through, so a damaged
// or hostile header never reaches an allocation of the size it claims.
#include <SDL.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Platform_Image.h"
#include "platform/posix/Posix_Symbol.h"
#include "platform/sdl/Sdl_Image.h"

namespace qr {

namespace {

constexpr size_t kMostSdlAllocation = size_t(kMostImagePixels) * 4 + (size_t(1) << 24);

void* CappedMalloc(size_t n) {
    return n > kMostSdlAllocation ? nullptr : std::malloc(n);
}
void* CappedCalloc(size_t count, size_t n) {
    return n != 0 && count > kMostSdlAllocation / n ? nullptr : std::calloc(count, n);
}
void* CappedRealloc(void* p, size_t n) {
    return n > kMostSdlAllocation ? nullptr : std::realloc(p, n);
}

// Installed before main, so before SDL has allocated anything.
const bool g_capInstalled =
    SDL_SetMemoryFunctions(CappedMalloc, CappedCalloc, CappedRealloc, std::free) == 0;

int64_t Le16(const uint8_t* p) {
    return int64_t(p[0]) | int64_t(p[1]) << 8;
}
int64_t Le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
int64_t Be16(const uint8_t* p) {
    return int64_t(p[0]) << 8 | int64_t(p[1]);
}

// The size in a JPEG's first start-of-frame segment; false when none is found.
bool JpegSize(std::span<const uint8_t> b, int64_t& w, int64_t& h) {
    size_t i = 2;
    while (i + 9 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            h = Be16(&b[i + 5]);
            w = Be16(&b[i + 7]);
            return true;
        }
        i += 2 + size_t(Be16(&b[i + 2]));
    }
    return false;
}

// The size of a GIF's logical screen, when its first image (the one decoded)
// is not empty, lies within it and its code size is one a GIF can have. Other files are
// refused: the decoder corrupts its memory on them.
bool GifSize(std::span<const uint8_t> b, int64_t& w, int64_t& h) {
    w = Le16(&b[6]);
    h = Le16(&b[8]);
    size_t i = 13;
    if (b[10] & 0x80) i += 3 * (size_t(2) << (b[10] & 7));
    while (i < b.size()) {
        if (b[i] == 0x2C) {
            if (i + 10 > b.size()) return false;
            // An empty picture is refused as well: the decoder frees memory it does not own on it.
            if (Le16(&b[i + 5]) == 0 || Le16(&b[i + 7]) == 0) return false;
            if (Le16(&b[i + 1]) + Le16(&b[i + 5]) > w || Le16(&b[i + 3]) + Le16(&b[i + 7]) > h)
                return false;
            // The picture's first code size, after its own colour table, is 2 to 8 bits:
            // the decoder overruns its tables on larger ones.
            size_t at = i + 10;
            if (b[i + 9] & 0x80) at += 3 * (size_t(2) << (b[i + 9] & 7));
            return at < b.size() && b[at] >= 2 && b[at] <= 8;
        }
        if (b[i] != 0x21 || i + 2 > b.size()) return false;
        i += 2;  // the introducer and the label, then the sub-blocks up to an empty one
        while (i < b.size() && b[i] != 0) i += 1 + size_t(b[i]);
        ++i;
    }
    return false;
}

// The largest picture an icon's entries hold: each entry's own bitmap header
// (whose height counts the image and its mask) decides, not the entry's byte sizes.
bool IconSize(std::span<const uint8_t> b, int64_t& w, int64_t& h) {
    const size_t count = size_t(Le16(&b[4]));
    w = h = 1;
    for (size_t k = 0; k < count; ++k) {
        const size_t entry = 6 + 16 * k;
        if (entry + 16 > b.size()) return false;
        const uint64_t at = uint32_t(Le32(&b[entry + 12]));
        if (b.size() < 12 || at > b.size() - 12) return false;
        w = std::max(w, std::abs(Le32(&b[at + 4])));
        h = std::max(h, std::abs(Le32(&b[at + 8])) / 2);
    }
    return count > 0;
}

// SDL2_image's loader of one format. The loaders are called by name: its
// general entry point tries every format it knows by signature first, type or
// no type, and would decode formats no game ships.
using TLoader = SDL_Surface* (*)(SDL_RWops*);

// The name of the format's loader and the size its header claims.
const char* Measure(std::span<const uint8_t> b, bool tga, int64_t& w, int64_t& h) {
    const size_t n = b.size();
    // The name decides first: a Targa header can look like an icon's.
    if (tga) {
        if (n < 18) return nullptr;
        w = Le16(&b[12]);
        h = Le16(&b[14]);
        return "IMG_LoadTGA_RW";
    }
    if (n >= 13 && std::memcmp(b.data(), "GIF8", 4) == 0)
        return GifSize(b, w, h) ? "IMG_LoadGIF_RW" : nullptr;
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return JpegSize(b, w, h) ? "IMG_LoadJPG_RW" : nullptr;
    if (n >= 6 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0)
        return IconSize(b, w, h) ? (b[2] == 1 ? "IMG_LoadICO_RW" : "IMG_LoadCUR_RW") : nullptr;
    if (n >= 12 && b[0] == 0x0A && b[2] == 1) {
        w = Le16(&b[8]) - Le16(&b[4]) + 1;
        h = Le16(&b[10]) - Le16(&b[6]) + 1;
        return "IMG_LoadPCX_RW";
    }
    return nullptr;
}

// The library is opened with dlopen by the first image that needs it: with
// the formats it links (no game ships most of them) it would add dozens of
// libraries to every start-up. Null when it is missing or lacks the loader.
TLoader Loader(const char* name) {
    static void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    TLoader load = nullptr;
    return library && FindSymbol(library, name, load) ? load : nullptr;
}

std::optional<TBitmap32> FromSurface(SDL_Surface* loaded) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_BGRA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    TBitmap32 bmp;
    bmp.Resize(s->w, s->h);
    if (SDL_LockSurface(s) == 0) {
        for (int32_t y = 0; y < s->h; ++y)
            std::memcpy(bmp.Row(y),
                        static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                        size_t(s->w) * 4);
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return bmp;
}

// A GIF's first picture, decoded by stb_image: SDL2_image's GIF decoder frees
// memory it does not own on damaged picture data.
std::optional<TBitmap32> DecodeGif(std::span<const uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!rgba) return std::nullopt;
    if (!ImageSizeAllowed(w, h)) {
        stbi_image_free(rgba);
        return std::nullopt;
    }
    TBitmap32 bmp;
    bmp.Resize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const stbi_uc* from = rgba + size_t(y) * size_t(w) * 4;
        uint8_t* to = reinterpret_cast<uint8_t*>(bmp.Row(y));
        for (int32_t x = 0; x < w; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    stbi_image_free(rgba);
    return bmp;
}

}  // namespace

std::optional<TBitmap32> DecodeOtherImage(std::span<const uint8_t> bytes, bool tga) {
    (void)g_capInstalled;
    int64_t w = 0, h = 0;
    const char* loader = Measure(bytes, tga, w, h);
    if (loader && std::strcmp(loader, "IMG_LoadGIF_RW") == 0) {
        if (!ImageSizeAllowed(w, h) || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
        return DecodeGif(bytes);
    }
    const TLoader load = loader ? Loader(loader) : nullptr;
    if (!load || !ImageSizeAllowed(w, h) || bytes.size() > size_t(INT32_MAX)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_Surface* loaded = load(rw);
    SDL_RWclose(rw);
    if (!loaded) return std::nullopt;
    if (!ImageSizeAllowed(loaded->w, loaded->h)) {
        SDL_FreeSurface(loaded);
        return std::nullopt;
    }
    return FromSurface(loaded);
}

}  // namespace qr
