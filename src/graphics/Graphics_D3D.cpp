// The device: creation and reset, the render area, viewport and view, frames,
// render states and the texture table.
#include "graphics/Graphics_D3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "data/Game_Data.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"

namespace qr {

namespace {

// The device record behind D() holds the wanted states, matrices, view, culling bounds and texture
// table, and the code here keeps the Gpu object in agreement with it. State setters write the
// record and mark it dirty; the states are sent later, before drawing or at the start of a scene.
// Viewport, view and world changes are sent at once and recompute the culling bounds. Creating a
// device starts an empty texture table and a new generation, while a reset keeps both and sends
// the remembered settings again. Texture ids are positions in that table, and freed positions are
// reused.
int32_t PowerOfTwo(int32_t n) {
    int32_t p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

// Removes const from the shared lookup so that the table can be edited here. Callers test for null
// before using the record.
RTexture* Record(int32_t id) {
    return const_cast<RTexture*>(TextureRecord(id));
}

// Takes the id by reference so that the owner is left with -1 and cannot free the same texture
// again.
void FreeResourceTexture(int32_t& id) {
    TextureFree(id);
    id = -1;
}

}  // namespace

std::unique_ptr<Gpu> SwapGpu(std::unique_ptr<Gpu> gpu) {
    std::swap(D().gpu, gpu);
    // The remembered binding belonged to the previous object. Forgetting it, and marking the
    // states dirty, makes the new object receive both.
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
    // Takes the addressing in force at this moment, which a shape may have switched, and not the
    // lasting textureRepeat setting.
    s.wrap = d.wrapNow;
    // The depth test needs the depth buffer, which is requested in 3D mode only, so a leftover
    // zTest has no effect in 2D.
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

bool CreateDevice(int32_t w, int32_t h, bool vsync) {
    RDevice& d = D();
    d.vsync = vsync;
    // The render area is limited to the display: a width of 1920 asked for on a 1280 display
    // becomes 1280.
    d.renderW = std::min(DisplayWidth(), w);
    d.renderH = std::min(DisplayHeight(), h);
    // Tested before the old device is released, so a refusal leaves that one standing.
    if (DisplayDepth() != 16 && DisplayDepth() != 32) {
        ShowPlainMessage(
            "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change "
            "this in your display properties and run again.");
        return false;
    }
    if (d.exists) ReleaseDevice();
    // FramePresented compares this number with that of the last presented frame, so a new device
    // counts as not yet shown.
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
        // The recording object stands in so that d.gpu can still be called after the failure. The
        // exists flag stays false.
        d.gpu = MakeRecordingGpu();
        d.bound = ~0u;
        return false;
    }
    d.exists = true;
    // The old ids named textures of the previous object. Resources get new ones from
    // MakeResourceTextures.
    d.textures.clear();
    d.statesDirty = true;
    ApplyStates();
    // The viewport comes before the view, because the culling bounds computed by SetView divide by
    // the viewport's size.
    SetViewport(0, 0, d.renderW, d.renderH);
    Clear(0);
    SetView(0, 0, d.renderW, d.renderH, 0);
    Restore3DState();
    return true;
}

// Keeps the textures and the generation, unlike CreateDevice. The caller must already have set the
// mode, which decides whether there is a depth buffer.
bool ResetDevice() {
    RDevice& d = D();
    if (!d.exists) return false;
    // Surfaces go before the back buffer is remade, so they are gone even when the reset then
    // fails.
    SurfaceFreeAll();
    if (!d.gpu->ResetBackBuffer(d.renderW, d.renderH, d.mode3d)) return false;
    // Forces the states out again although none of their values changed.
    d.statesDirty = true;
    ApplyStates();
    d.gpu->Clear(0xFF000000u, true, d.mode3d);
    // Sends the remembered matrices directly. SetView would rebuild them and lose a projection set
    // by hand.
    d.gpu->SetTransforms(d.world.m, d.view.m, d.projection.m);
    Restore3DState();
    return true;
}

void ReleaseDevice() {
    RDevice& d = D();
    SurfaceFreeAll();
    d.gpu = MakeRecordingGpu();
    d.bound = ~0u;
    // The table is emptied without freeing entries one by one, since the object that held the
    // textures has just been replaced.
    d.textures.clear();
    d.exists = false;
}

bool DeviceExists() {
    return D().exists;
}
int32_t DeviceGeneration() {
    return D().generation;
}

void SetRenderArea(int32_t w, int32_t h) {
    RDevice& d = D();
    w = std::min({DisplayWidth(), w});
    h = std::min({DisplayHeight(), h});
    // An unchanged size leaves the back buffer, viewport and view alone, so a view set by the
    // caller survives.
    if (w == d.renderW && h == d.renderH) return;
    d.renderW = w;
    d.renderH = h;
    if (d.exists) d.gpu->ResetBackBuffer(w, h, d.mode3d);
    SetViewport(0, 0, w, h);
    SetView(0, 0, w, h, 0);
}

int32_t RenderWidth() {
    return D().renderW;
}
int32_t RenderHeight() {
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
    // A view may have a negative size, so lengths are used here, while the centre below keeps the
    // sign: x 640 with width -640 gives a centre of 320.
    double w = std::fabs(d.viewW), h = std::fabs(d.viewH);
    // The rectangle describes what is visible only for a flat view and an untouched world matrix.
    // In other cases it would reject things that can be seen.
    bool flat = !(d.mode3d && d.perspective) && !d.otherTransforms && d.world == kIdentityMatrix;
    if (!flat || d.viewportW < 1 || d.viewportH < 1 || w <= 0 || h <= 0) {
        CullNothing(d);
        return;
    }
    double a = d.viewAngle * std::numbers::pi / 180.0;
    double s = std::fabs(std::sin(a)), c = std::fabs(std::cos(a));
    // One viewport pixel in room units for each direction, plus 1. A 640 x 480 view in a 320 x 240
    // viewport gives 2 + 2 + 1 = 5.
    double margin = w / d.viewportW + h / d.viewportH + 1;
    // Half the size of the upright box round the turned view. At 90 degrees a 640 x 480 view gives
    // 240 across and 320 down, plus the margin.
    double hw = (w * c + h * s) / 2 + margin, hh = (w * s + h * c) / 2 + margin;
    double cx = d.viewX + d.viewW / 2, cy = d.viewY + d.viewH / 2;
    d.cullLeft = cx - hw;
    d.cullRight = cx + hw;
    d.cullTop = cy - hh;
    d.cullBottom = cy + hh;
}

}  // namespace

// Sends matrices without recording them, so the next SetView or SetWorld replaces them with the
// remembered ones. Culling stays off until SetView, because the bounds no longer match what is
// shown.
void SetTransforms(const float* world, const float* view, const float* projection) {
    RDevice& d = D();
    d.gpu->SetTransforms(world, view, projection);
    d.otherTransforms = true;
    CullNothing(d);
}

void SetViewport(double x, double y, double w, double h) {
    RDevice& d = D();
    d.gpu->SetViewport(int32_t(x), int32_t(y), int32_t(w), int32_t(h));
    // Stores the size after truncation. A width below 1 becomes 0, and UpdateCulling then gives up
    // the bounds instead of dividing by it.
    d.viewportW = int32_t(w);
    d.viewportH = int32_t(h);
    UpdateCulling();
}

void SetView(double x, double y, double w, double h, double angle) {
    RDevice& d = D();
    // Perspective counts in 3D mode only. In 2D the view is flat whatever the flag says.
    RoomViewMatrices(x, y, w, h, angle, d.mode3d && d.perspective, d.view, d.projection);
    d.gpu->SetTransforms(d.world.m, d.view.m, d.projection.m);
    d.viewX = x;
    d.viewY = y;
    d.viewW = w;
    d.viewH = h;
    d.viewAngle = angle;
    // Must be cleared before UpdateCulling, which would otherwise still take the view for a custom
    // one and leave culling off.
    d.otherTransforms = false;
    UpdateCulling();
}

void SetWorld(const RMatrix& world) {
    RDevice& d = D();
    d.world = world;
    d.gpu->SetTransforms(d.world.m, d.view.m, d.projection.m);
    // A world matrix other than the identity switches culling off, and returning to the identity
    // switches it on again if the view is flat.
    UpdateCulling();
}

void SetViewProjection(const RMatrix& view, const RMatrix& projection) {
    RDevice& d = D();
    d.view = view;
    d.projection = projection;
    d.gpu->SetTransforms(d.world.m, d.view.m, d.projection.m);
    // Custom matrices need not match viewX to viewAngle, so those values are not used for culling
    // until SetView stores new ones.
    d.otherTransforms = true;
    CullNothing(d);
}

void BeginScene() {
    ApplyStates();
}

void EndAndPresent() {
    // The wait comes just before presenting, so that the picture changes at the start of a
    // refresh.
    if (D().vsync) WaitVsync();
    D().presentedGeneration = D().generation;
    PresentAgain();
}

bool FramePresented() {
    const RDevice& d = D();
    return d.exists && d.presentedGeneration == d.generation;
}

void PresentAgain() {
    RDevice& d = D();
    RRect r = DestRect();
    // Source and target sizes are separate: the render area may be shown larger, smaller or
    // shifted within the window.
    d.gpu->Present(d.renderW, d.renderH, r.x, r.y, r.w, r.h, ArgbOf(GetColor(), 1));
}

void Clear(int32_t colour) {
    ClearAlpha(colour, 1);
}

void ClearAlpha(int32_t colour, double alpha) {
    // Clears colour but leaves depth, which ClearDepth handles on its own.
    D().gpu->Clear(ArgbOf(colour, alpha), true, false);
}

void ClearDepth() {
    if (D().mode3d) D().gpu->Clear(0, false, true);
}

namespace {

template <typename T>
void SetState(T& field, T value) {
    // Setting a value already in force costs nothing, so callers may repeat settings freely
    // without causing states to be sent.
    if (field == value) return;
    field = value;
    D().statesDirty = true;
}

}  // namespace

void SetBlend(int32_t src, int32_t dst) {
    SetState(D().blendSrc, src);
    SetState(D().blendDst, dst);
}
void SetInterpolation(bool on) {
    SetState(D().interpolation, on);
}
bool GetInterpolation() {
    return D().interpolation;
}
void SetTextureBlending(bool on) {
    SetState(D().textureBlending, on);
}
void SetTextureRepeat(bool on) {
    // Two fields change: the lasting setting, and the addressing now in force, which Prepare3DDraw
    // may later switch for a shape.
    D().textureRepeat = on;
    SetState(D().wrapNow, on);
}
void SetVsync(bool on) {
    D().vsync = on;
}
bool GetVsync() {
    return D().vsync;
}
void SetMode3d(bool on) {
    SetState(D().mode3d, on);
}
bool GetMode3d() {
    return D().mode3d;
}
void SetPerspective(bool on) {
    // Not part of the device states, so nothing is marked dirty. It is read when the next SetView
    // builds its matrices.
    D().perspective = on;
}
void SetZTest(bool on) {
    SetState(D().zTest, on);
}
void SetLighting(bool on) {
    SetState(D().lighting, on);
}
void SetGouraud(bool on) {
    SetState(D().gouraud, on);
}
void SetCulling(bool on) {
    SetState(D().culling, on);
}
void SetFog(bool on, int32_t colour, double start, double end) {
    SetState(D().fog, on);
    SetState(D().fogColour, colour);
    SetState(D().fogStart, start);
    SetState(D().fogEnd, end);
}

void SetDepth(double z) {
    // In 3D mode a depth of 20000 becomes 16000. In 2D the depth is 0 whatever is asked for.
    D().currentZ = D().mode3d ? std::clamp(z, -16000.0, 16000.0) : 0.0;
}
double CurrentZ() {
    return D().currentZ;
}

// --- textures

int32_t TextureCreate(int32_t w, int32_t h, bool render_target) {
    RDevice& d = D();
    // The first free position is reused, so an id kept after its texture was freed may later name
    // a different texture.
    auto it = std::find_if(d.textures.begin(), d.textures.end(),
                           [](const RTexture& t) { return !t.inUse; });
    if (it == d.textures.end()) it = d.textures.insert(d.textures.end(), RTexture{});
    auto id = int32_t(it - d.textures.begin());
    if (w < 1 || h < 1) return -1;
    // A 300 x 200 image gets a 512 x 256 texture. Both sizes are recorded, since drawing needs the
    // used fraction.
    int32_t tw = PowerOfTwo(w), th = PowerOfTwo(h);
    GpuTexture t = d.gpu->CreateTexture(tw, th, render_target);
    if (!t) return -1;
    *it = {t, w, h, tw, th, true};
    return id;
}

bool TextureUpload(int32_t id, const uint8_t* bgra) {
    RTexture* t = Record(id);
    if (!t) return false;
    // An image that fills its texture has no unused texels beside it, so it can be uploaded
    // directly.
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
            // Repeats the row's last pixel in the extra column. When the width already fills the
            // texture there is no such column: 256 x 200 uploads as 256 x 201.
            if (sw > t->imageW) std::copy_n(row + rowBytes - 4, 4, row + rowBytes);
        } else {
            // The extra row copies the one above, including its added pixel, so the corner is
            // filled too. An image has at least one row, so there is always one above.
            std::copy_n(row - size_t(sw) * 4, size_t(sw) * 4, row);
        }
    }
    return D().gpu->UploadTexture(t->texture, sw, sh, buf.data());
}

int32_t TextureFromImage(const TBitmap32* image) {
    if (!image || image->width < 1 || image->height < 1) return -1;
    int32_t id = TextureCreate(image->width, image->height, false);
    if (id < 0) return -1;
    if (!TextureUpload(id, image->pixels.data())) {
        // Gives the position back when the upload fails, so that no empty texture stays in the
        // table.
        TextureFree(id);
        return -1;
    }
    return id;
}

int32_t TextureFromAlpha(int32_t w, int32_t h, const uint8_t* alpha) {
    TBitmap32 image;
    image.Resize(w, h);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        // White colour lets the vertex colour decide the hue when the two are multiplied, and the
        // coverage goes into alpha. The input must hold w * h bytes.
        image.pixels[i * 4] = image.pixels[i * 4 + 1] = image.pixels[i * 4 + 2] = 255;
        image.pixels[i * 4 + 3] = alpha[i];
    }
    return TextureFromImage(&image);
}

void TextureFree(int32_t id) {
    RTexture* t = Record(id);
    if (!t) return;
    D().gpu->FreeTexture(t->texture);
    *t = RTexture{};
}

bool TextureExists(int32_t id) {
    return Record(id) != nullptr;
}

void TextureSetStage(int32_t id) {
    RTexture* t = Record(id);
    // An id without a record binds 0, so drawing does not pick up the texture of an earlier call.
    BindTexture(t ? t->texture : 0);
}

void TexturePreload(int32_t) {}  // textures live on the device from their creation
void TextureSetPriority(int32_t, int32_t) {}

double TextureWidthFraction(int32_t id) {
    RTexture* t = Record(id);
    // The part of the texture that the image covers: 300 in 512 gives 0.5859375. Without a texture
    // it is 1, which leaves coordinates unscaled.
    return t ? double(t->imageW) / double(t->texW) : 1.0;
}
double TextureHeightFraction(int32_t id) {
    RTexture* t = Record(id);
    return t ? double(t->imageH) / double(t->texH) : 1.0;
}
int32_t TextureImageWidth(int32_t id) {
    return Record(id) ? Record(id)->imageW : 0;
}
int32_t TextureImageHeight(int32_t id) {
    return Record(id) ? Record(id)->imageH : 0;
}
int32_t TextureFullWidth(int32_t id) {
    return Record(id) ? Record(id)->texW : 0;
}
int32_t TextureFullHeight(int32_t id) {
    return Record(id) ? Record(id)->texH : 0;
}

void MakeResourceTextures() {
    RGameData& g = Game();
    for (int i = 0; i < g.backgrounds.Count(); ++i) {
        CBackground* b = g.backgrounds.Get(i);
        if (!b) continue;
        // The old texture goes first, so its position can be reused at once and repeated calls do
        // not make the table grow.
        FreeResourceTexture(b->textureId);
        b->textureId = TextureFromImage(&b->image);
    }
    for (int i = 0; i < g.sprites.Count(); ++i) {
        CSprite* s = g.sprites.Get(i);
        if (!s) continue;
        for (int32_t& id : s->textureIds) FreeResourceTexture(id);
        s->textureIds.clear();
        // A frame that fails still adds -1, so positions in textureIds keep matching those in
        // images.
        for (const TBitmap32& image : s->images) s->textureIds.push_back(TextureFromImage(&image));
    }
    for (int i = 0; i < g.fonts.Count(); ++i) {
        CFont* f = g.fonts.Get(i);
        if (!f) continue;
        FreeResourceTexture(f->textureId);
        // The atlas must hold a byte for every pixel before it is read. Otherwise the font keeps
        // the id -1. The product is made in size_t so that large sizes do not overflow an int.
        if (f->atlasWidth > 0 && f->atlasHeight > 0 &&
            f->atlas.size() >= size_t(f->atlasWidth) * size_t(f->atlasHeight)) {
            f->textureId = TextureFromAlpha(f->atlasWidth, f->atlasHeight, f->atlas.data());
        }
    }
}

}  // namespace qr
