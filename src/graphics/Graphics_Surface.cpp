// Surfaces (render-target textures), reading pixels back and writing them to
// image files.
#include <algorithm>
#include <cctype>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Image.h"

namespace qr {

namespace {

// Keeps a table of render-target textures and moves pixels between them, the screen and image
// files. A surface id is the index of its table slot, and freed slots are reused, so an old id can
// later name a different surface. At most one surface is the drawing target at a time; that state
// is shared by the functions that set, reset and free surfaces. Copies and grabs clip their
// rectangles first, so the device gets only areas that exist on both sides.
struct RSurface {
    int32_t textureId = -1;
    int32_t width = 0, height = 0;
    bool inUse = false;
};

struct RSurfaces {
    std::vector<RSurface> table;
    // Id of the surface being drawn to, or -1 while drawing goes to the screen.
    int32_t target = -1;
};

RSurfaces& S() {
    static RSurfaces s;
    return s;
}

// Gives null for negative, out-of-range and freed ids. The pointer goes into the vector, so it
// must not be kept across SurfaceCreate, which may grow the table.
RSurface* Find(int32_t id) {
    auto& t = S().table;
    return id >= 0 && size_t(id) < t.size() && t[size_t(id)].inUse ? &t[size_t(id)] : nullptr;
}

// Clips (x, y, w, h) to (0, 0, maxW, maxH); false when nothing is left.
bool Clip(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t maxW, int32_t maxH) {
    // The part cut off on the left also shortens the run: x = -10, w = 50 becomes x = 0, w = 40.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    w = std::min(w, maxW - x);
    h = std::min(h, maxH - y);
    return w > 0 && h > 0;
}

// One axis of a copy: the source run inside [0, fromSize), then the destination
// inside [0, toSize); a negative position moves the other one along.
void ClipAxis(int32_t& from, int32_t& to, int32_t& len, int32_t fromSize, int32_t toSize) {
    // With from = -5, to = 10, len = 20 the result is from = 0, to = 15, len = 15.
    if (from < 0) {
        to -= from;
        len += from;
        from = 0;
    }
    len = std::min(len, fromSize - from);
    // Moving the source start forward shortens the run equally, so its end stays inside the source
    // limit applied above. A length of zero or less means nothing to copy; the caller checks for
    // it.
    if (to < 0) {
        from -= to;
        len += to;
        to = 0;
    }
    len = std::min(len, toSize - to);
}

std::optional<TBitmap32> Grab(GpuTexture target, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t maxW, int32_t maxH) {
    if (!Clip(x, y, w, h, maxW, maxH)) return std::nullopt;
    TBitmap32 bmp;
    bmp.Resize(w, h);
    if (!TheGpu().ReadPixels(target, x, y, w, h, bmp.pixels.data())) return std::nullopt;
    return bmp;
}

bool EndsWithPng(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ext(path.substr(path.size() - 4));
    // tolower is undefined for negative values, hence the cast to unsigned char.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

}  // namespace

int32_t SurfaceCreate(int32_t w, int32_t h) {
    auto& t = S().table;
    auto it = std::find_if(t.begin(), t.end(), [](const RSurface& s) { return !s.inUse; });
    if (it == t.end()) it = t.insert(t.end(), RSurface{});
    auto id = int32_t(it - t.begin());
    // The slot is filled only once the texture exists, so a failed creation leaves it free for the
    // next call.
    int32_t tex = TextureCreate(w, h, true);
    if (tex < 0) return -1;
    *it = {tex, w, h, true};
    return id;
}

void SurfaceFree(int32_t id) {
    RSurface* s = Find(id);
    if (!s) return;
    // Must come before the texture is freed, or the device would still be drawing into it.
    if (S().target == id) SurfaceResetTarget();
    TextureFree(s->textureId);
    *s = RSurface{};
}

void SurfaceFreeAll() {
    for (size_t i = 0; i < S().table.size(); ++i) SurfaceFree(int32_t(i));
}

bool SurfaceExists(int32_t id) {
    return Find(id) != nullptr;
}
int32_t SurfaceWidth(int32_t id) {
    return Find(id) ? Find(id)->width : -1;
}
int32_t SurfaceHeight(int32_t id) {
    return Find(id) ? Find(id)->height : -1;
}
int32_t SurfaceTexture(int32_t id) {
    return Find(id) ? Find(id)->textureId : -1;
}

bool SurfaceSetTarget(int32_t id) {
    RSurface* s = Find(id);
    if (!DeviceExists() || !s) return false;
    if (S().target == id) return true;
    // The switch goes by way of the screen, so if the texture has no record, drawing stays there
    // and the call fails.
    if (S().target >= 0) SurfaceResetTarget();
    const RTexture* t = TextureRecord(s->textureId);
    if (!t) return false;
    TheGpu().SetTarget(t->texture);
    SetViewport(0, 0, s->width, s->height);
    SetView(0, 0, s->width, s->height, 0);
    S().target = id;
    return true;
}

bool SurfaceResetTarget() {
    if (S().target < 0) return false;
    TheGpu().SetTarget(0);
    SetViewport(0, 0, RenderWidth(), RenderHeight());
    SetView(0, 0, RenderWidth(), RenderHeight(), 0);
    S().target = -1;
    return true;
}

int32_t SurfaceTarget() {
    return S().target;
}

void SurfaceCopyPart(int32_t dest, int32_t x, int32_t y, int32_t src, int32_t xs, int32_t ys,
                     int32_t ws, int32_t hs) {
    RSurface* d = Find(dest);
    RSurface* s = Find(src);
    if (!d || !s) return;
    ClipAxis(xs, x, ws, s->width, d->width);
    ClipAxis(ys, y, hs, s->height, d->height);
    if (ws <= 0 || hs <= 0) return;
    const RTexture* st = TextureRecord(s->textureId);
    const RTexture* dt = TextureRecord(d->textureId);
    if (st && dt) TheGpu().CopyRect(st->texture, xs, ys, ws, hs, dt->texture, x, y);
}

std::optional<TBitmap32> GrabScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
    return Grab(0, x, y, w, h, RenderWidth(), RenderHeight());
}

std::optional<TBitmap32> GrabSurface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    RSurface* s = Find(id);
    const RTexture* t = s ? TextureRecord(s->textureId) : nullptr;
    if (!t) return std::nullopt;
    return Grab(t->texture, x, y, w, h, s->width, s->height);
}

void SaveGrabbed(std::string_view path, TBitmap32 bmp) {
    std::vector<uint8_t> bytes;
    if (EndsWithPng(path)) {
        // An image whose alpha bytes are all 0 would save as fully transparent, so it is made
        // opaque. A single non-zero alpha keeps the channel as it is.
        bool anyAlpha = false;
        for (size_t i = 3; i < bmp.pixels.size() && !anyAlpha; i += 4)
            anyAlpha = bmp.pixels[i] != 0;
        if (!anyAlpha) {
            for (size_t i = 3; i < bmp.pixels.size(); i += 4) bmp.pixels[i] = 255;
        }
        bytes = EncodePng(bmp);
    } else {
        bytes = EncodeBmp(bmp);
    }
    files::WriteWholeFile(path, bytes);  // failures are swallowed
}

std::optional<TBitmap32> LastPresentedFrame() {
    TBitmap32 bmp;
    if (!TheGpu().ReadPresented(bmp.width, bmp.height, bmp.pixels)) return std::nullopt;
    return bmp;
}

}  // namespace qr
