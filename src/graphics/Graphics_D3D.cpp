// The device: creation and reset, the render area, viewport and view, frames,
// render states and the texture table.
#include "graphics/Graphics_D3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/Game_Data.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"

namespace qr {

namespace {

// Row-vector matrices built as the device's helper library builds them.
struct RMatrix {
    float m[16];
};

RMatrix LookAtLH(const double eye[3], const double at[3], const double up[3]) {
    double z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& v : z) v /= zl;
    double x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2],
                   up[0] * z[1] - up[1] * z[0]};
    double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& v : x) v /= xl;
    double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    auto dot = [eye](const double* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
    return {{float(x[0]), float(y[0]), float(z[0]), 0, float(x[1]), float(y[1]), float(z[1]), 0,
             float(x[2]), float(y[2]), float(z[2]), 0, float(-dot(x)), float(-dot(y)),
             float(-dot(z)), 1}};
}

RMatrix OrthoLH(double w, double h, double zn, double zf) {
    return {{float(2 / w), 0, 0, 0, 0, float(2 / h), 0, 0, 0, 0, float(1 / (zf - zn)), 0, 0, 0,
             float(zn / (zn - zf)), 1}};
}

RMatrix PerspectiveLH(double w, double h, double zn, double zf) {
    return {{float(2 * zn / w), 0, 0, 0, 0, float(2 * zn / h), 0, 0, 0, 0, float(zf / (zf - zn)), 1,
             0, 0, float(zn * zf / (zn - zf)), 0}};
}

constexpr RMatrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

int32_t PowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

RTexture* Record(int32_t id) {
    return const_cast<RTexture*>(TextureRecord(id));
}

void FreeResourceTexture(int32_t& id) {
    texture_free(id);
    id = -1;
}

}  // namespace

std::unique_ptr<Gpu> SwapGpu(std::unique_ptr<Gpu> gpu) {
    std::swap(D().gpu, gpu);
    D().bound = ~0u;
    D().exists = true;
    D().statesDirty = true;
    return gpu;
}

void SendStates() {
    RDevice& d = D();
    GpuStates s;
    s.blendSrc = d.blendSrc;
    s.blendDst = d.blendDst;
    s.linearFilter = d.interpolation;
    s.modulate = d.textureBlending;
    s.wrap = d.wrapNow;
    s.depthTest = d.mode3d && d.zTest;
    s.culling = d.culling;
    s.gouraud = d.gouraud;
    s.lighting = d.lighting;
    s.fog = d.fog;
    s.fogColour = ArgbOf(d.fogColour, 1);
    s.fogStart = float(d.fogStart);
    s.fogEnd = float(d.fogEnd);
    d.gpu->SetStates(s);
    d.statesDirty = false;
}

bool create_device(int32_t w, int32_t h, bool vsync) {
    RDevice& d = D();
    d.vsync = vsync;
    d.renderW = std::min(display_width(), w);
    d.renderH = std::min(display_height(), h);
    if (display_depth() != 16 && display_depth() != 32) {
        ShowPlainMessage(
            "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change "
            "this in your display properties and run again.");
        return false;
    }
    if (d.exists) release_device();
    ++d.generation;
    std::string error;
    d.gpu = MakeGpu(TheGameWindow(), error);
    d.bound = ~0u;
    // The back buffer is the render area: nothing outside it is ever shown.
    if (!d.gpu->ResetBackBuffer(d.renderW, d.renderH, d.mode3d)) {
        ShowPlainMessage(
            "Failed to initialize drawing surfaces. Please check that your graphics card meets the "
            "minimum requirements and that your drivers are up-to-date. If your graphics card has "
            "little memory, try switching your computer to a lower resolution.");
        d.gpu = MakeRecordingGpu();
        d.bound = ~0u;
        return false;
    }
    d.exists = true;
    d.textures.clear();
    d.statesDirty = true;
    ApplyStates();
    set_viewport(0, 0, d.renderW, d.renderH);
    clear(0);
    set_view(0, 0, d.renderW, d.renderH, 0);
    return true;
}

bool reset_device() {
    RDevice& d = D();
    if (!d.exists) return false;
    surface_free_all();
    if (!d.gpu->ResetBackBuffer(d.renderW, d.renderH, d.mode3d)) return false;
    d.statesDirty = true;
    ApplyStates();
    d.gpu->Clear(0xFF000000u, true, d.mode3d);
    return true;
}

void release_device() {
    RDevice& d = D();
    surface_free_all();
    d.gpu = MakeRecordingGpu();
    d.bound = ~0u;
    d.textures.clear();
    d.exists = false;
}

bool device_exists() {
    return D().exists;
}
int32_t device_generation() {
    return D().generation;
}

void set_render_area(int32_t w, int32_t h) {
    RDevice& d = D();
    w = std::min({display_width(), w});
    h = std::min({display_height(), h});
    if (w == d.renderW && h == d.renderH) return;
    d.renderW = w;
    d.renderH = h;
    if (d.exists) d.gpu->ResetBackBuffer(w, h, d.mode3d);
    set_viewport(0, 0, w, h);
    set_view(0, 0, w, h, 0);
}

int32_t render_width() {
    return D().renderW;
}
int32_t render_height() {
    return D().renderH;
}

namespace {

void CullNothing(RDevice& d) {
    d.cullLeft = d.cullTop = -kNoCull;
    d.cullRight = d.cullBottom = kNoCull;
}

// The bounding box of the view's turned rectangle, widened by a pixel or more
// (the half-pixel shift and rounding at the edges); unbounded for a
// perspective view or an empty viewport.
void UpdateCulling() {
    RDevice& d = D();
    double w = std::fabs(d.viewW), h = std::fabs(d.viewH);
    bool flat = !(d.mode3d && d.perspective) && !d.otherTransforms;
    if (!flat || d.viewportW < 1 || d.viewportH < 1 || w <= 0 || h <= 0) {
        CullNothing(d);
        return;
    }
    double a = d.viewAngle * std::numbers::pi / 180.0;
    double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    double margin = w / d.viewportW + h / d.viewportH + 1;
    double hw = (w * c + h * s) / 2 + margin, hh = (w * s + h * c) / 2 + margin;
    double cx = d.viewX + d.viewW / 2, cy = d.viewY + d.viewH / 2;
    d.cullLeft = cx - hw;
    d.cullRight = cx + hw;
    d.cullTop = cy - hh;
    d.cullBottom = cy + hh;
}

}  // namespace

void set_transforms(const float* world, const float* view, const float* projection) {
    RDevice& d = D();
    d.gpu->SetTransforms(world, view, projection);
    d.otherTransforms = true;
    CullNothing(d);
}

void set_viewport(double x, double y, double w, double h) {
    RDevice& d = D();
    d.gpu->SetViewport(int32_t(x), int32_t(y), int32_t(w), int32_t(h));
    d.viewportW = int32_t(w);
    d.viewportH = int32_t(h);
    UpdateCulling();
}

void set_view(double x, double y, double w, double h, double angle) {
    RDevice& d = D();
    double a = -angle * std::numbers::pi / 180.0;
    double cx = x + w / 2, cy = y + h / 2;
    double up[3] = {std::sin(a), std::cos(a), 0};
    double at[3] = {cx, cy, 0};
    RMatrix view, proj;
    if (d.mode3d && d.perspective) {
        double eye[3] = {cx, cy, -w};
        view = LookAtLH(eye, at, up);
        proj = PerspectiveLH(1, h / w, 1, 32000);
    } else {
        double eye[3] = {cx, cy, -16000};
        view = LookAtLH(eye, at, up);
        proj = OrthoLH(w, -h, 1, 32000);
    }
    d.gpu->SetTransforms(kIdentity.m, view.m, proj.m);
    d.viewX = x;
    d.viewY = y;
    d.viewW = w;
    d.viewH = h;
    d.viewAngle = angle;
    d.otherTransforms = false;
    UpdateCulling();
}

void begin_scene() {
    ApplyStates();
}

void end_and_present() {
    if (D().vsync) wait_vsync();
    D().presentedGeneration = D().generation;
    present_again();
}

bool frame_presented() {
    const RDevice& d = D();
    return d.exists && d.presentedGeneration == d.generation;
}

void present_again() {
    RDevice& d = D();
    RRect r = dest_rect();
    d.gpu->Present(d.renderW, d.renderH, r.x, r.y, r.w, r.h, ArgbOf(get_color(), 1));
}

void clear(int32_t colour) {
    clear_alpha(colour, 1);
}

void clear_alpha(int32_t colour, double alpha) {
    D().gpu->Clear(ArgbOf(colour, alpha), true, false);
}

void clear_depth() {
    D().gpu->Clear(0, false, true);
}

namespace {

template <typename T>
void SetState(T& field, T value) {
    if (field == value) return;
    field = value;
    D().statesDirty = true;
}

}  // namespace

void set_blend(int32_t src, int32_t dst) {
    SetState(D().blendSrc, src);
    SetState(D().blendDst, dst);
}
void set_interpolation(bool on) {
    SetState(D().interpolation, on);
}
bool get_interpolation() {
    return D().interpolation;
}
void set_texture_blending(bool on) {
    SetState(D().textureBlending, on);
}
void set_texture_repeat(bool on) {
    D().textureRepeat = on;
    SetState(D().wrapNow, on);
}
void set_vsync(bool on) {
    D().vsync = on;
}
bool get_vsync() {
    return D().vsync;
}
void set_mode_3d(bool on) {
    SetState(D().mode3d, on);
}
bool get_mode_3d() {
    return D().mode3d;
}
void set_perspective(bool on) {
    D().perspective = on;
}
void set_z_test(bool on) {
    SetState(D().zTest, on);
}
void set_lighting(bool on) {
    SetState(D().lighting, on);
}
void set_gouraud(bool on) {
    SetState(D().gouraud, on);
}
void set_culling(bool on) {
    SetState(D().culling, on);
}
void set_fog(bool on, int32_t colour, double start, double end) {
    SetState(D().fog, on);
    SetState(D().fogColour, colour);
    SetState(D().fogStart, start);
    SetState(D().fogEnd, end);
}

void set_depth(double z) {
    D().currentZ = D().mode3d ? std::clamp(z, -16000.0, 16000.0) : 0.0;
}
double current_z() {
    return D().currentZ;
}

// --- textures

int32_t texture_create(int32_t w, int32_t h, bool render_target) {
    RDevice& d = D();
    auto it = std::find_if(d.textures.begin(), d.textures.end(),
                           [](const RTexture& t) { return !t.inUse; });
    if (it == d.textures.end()) it = d.textures.insert(d.textures.end(), RTexture{});
    auto id = int32_t(it - d.textures.begin());
    if (w < 1 || h < 1) return -1;
    int32_t tw = PowerOfTwo(w), th = PowerOfTwo(h);
    GpuTexture t = d.gpu->CreateTexture(tw, th, render_target);
    if (!t) return -1;
    *it = {t, w, h, tw, th, true};
    return id;
}

bool texture_upload(int32_t id, const uint8_t* bgra) {
    RTexture* t = Record(id);
    if (!t) return false;
    if (t->texW == t->imageW && t->texH == t->imageH) {
        return D().gpu->UploadTexture(t->texture, t->imageW, t->imageH, bgra);
    }
    // One more column and row repeating the edge, so that filtering at the
    // image's right and bottom edges does not mix in undefined texels.
    int32_t sw = std::min(t->imageW + 1, t->texW), sh = std::min(t->imageH + 1, t->texH);
    std::vector<uint8_t> buf(size_t(sw) * size_t(sh) * 4);
    size_t rowBytes = size_t(t->imageW) * 4;
    for (int32_t y = 0; y < sh; ++y) {
        uint8_t* row = buf.data() + size_t(y) * size_t(sw) * 4;
        if (y < t->imageH) {
            std::copy_n(bgra + size_t(y) * rowBytes, rowBytes, row);
            if (sw > t->imageW) std::copy_n(row + rowBytes - 4, 4, row + rowBytes);
        } else {
            std::copy_n(row - size_t(sw) * 4, size_t(sw) * 4, row);
        }
    }
    return D().gpu->UploadTexture(t->texture, sw, sh, buf.data());
}

int32_t texture_from_image(const TBitmap32* image) {
    if (!image || image->width < 1 || image->height < 1) return -1;
    int32_t id = texture_create(image->width, image->height, false);
    if (id < 0) return -1;
    if (!texture_upload(id, image->pixels.data())) {
        texture_free(id);
        return -1;
    }
    return id;
}

int32_t texture_from_alpha(int32_t w, int32_t h, const uint8_t* alpha) {
    TBitmap32 image;
    image.Resize(w, h);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        image.pixels[i * 4] = image.pixels[i * 4 + 1] = image.pixels[i * 4 + 2] = 255;
        image.pixels[i * 4 + 3] = alpha[i];
    }
    return texture_from_image(&image);
}

void texture_free(int32_t id) {
    RTexture* t = Record(id);
    if (!t) return;
    D().gpu->FreeTexture(t->texture);
    *t = RTexture{};
}

bool texture_exists(int32_t id) {
    return Record(id) != nullptr;
}

void texture_set_stage(int32_t id) {
    RTexture* t = Record(id);
    BindTexture(t ? t->texture : 0);
}

void texture_preload(int32_t) {}  // textures live on the device from their creation
void texture_set_priority(int32_t, int32_t) {}

double texture_width_fraction(int32_t id) {
    RTexture* t = Record(id);
    return t ? double(t->imageW) / double(t->texW) : 1.0;
}
double texture_height_fraction(int32_t id) {
    RTexture* t = Record(id);
    return t ? double(t->imageH) / double(t->texH) : 1.0;
}
int32_t texture_image_width(int32_t id) {
    return Record(id) ? Record(id)->imageW : 0;
}
int32_t texture_image_height(int32_t id) {
    return Record(id) ? Record(id)->imageH : 0;
}
int32_t texture_full_width(int32_t id) {
    return Record(id) ? Record(id)->texW : 0;
}
int32_t texture_full_height(int32_t id) {
    return Record(id) ? Record(id)->texH : 0;
}

void make_resource_textures() {
    RGameData& g = Game();
    for (int i = 0; i < g.backgrounds.Count(); ++i) {
        CBackground* b = g.backgrounds.Get(i);
        if (!b) continue;
        FreeResourceTexture(b->textureId);
        b->textureId = texture_from_image(&b->image);
    }
    for (int i = 0; i < g.sprites.Count(); ++i) {
        CSprite* s = g.sprites.Get(i);
        if (!s) continue;
        for (int32_t& id : s->textureIds) FreeResourceTexture(id);
        s->textureIds.clear();
        for (const TBitmap32& image : s->images)
            s->textureIds.push_back(texture_from_image(&image));
    }
    for (int i = 0; i < g.fonts.Count(); ++i) {
        CFont* f = g.fonts.Get(i);
        if (!f) continue;
        FreeResourceTexture(f->textureId);
        if (f->atlasWidth > 0 && f->atlasHeight > 0 &&
            f->atlas.size() >= size_t(f->atlasWidth) * size_t(f->atlasHeight)) {
            f->textureId = texture_from_alpha(f->atlasWidth, f->atlasHeight, f->atlas.data());
        }
    }
}

}  // namespace qr
