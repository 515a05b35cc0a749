// The drawing device: the render area of the back buffer, viewport and view,
// frames, render states, the texture table, the quad routines through which
// every sprite, background, tile, glyph and surface is drawn, surfaces (textures
// that can be drawn into) and reading pixels back.
//
// Texture and surface ids are indexes into their tables; -1 is none. Colour
// arguments are window colours (0x00BBGGRR); alpha is a real from 0 to 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "support/Support_Bitmap.h"

namespace qr {

// --- device and frame

/// Creates the device for the game window with a w x h render area (limited
/// to the screen). Shows its own message and returns false on failure.
bool CreateDevice(int32_t w, int32_t h, bool vsync);
/// After a display-mode change, a failed present or a switch of 3D mode:
/// frees every surface and re-applies the render states.
bool ResetDevice();
void ReleaseDevice();
bool DeviceExists();
/// Counts the devices made; texture ids made on an earlier one are void.
int32_t DeviceGeneration();

void SetRenderArea(int32_t w, int32_t h);
int32_t RenderWidth();
int32_t RenderHeight();

/// The part of the current target drawn into (z range 0 to 1).
void SetViewport(double x, double y, double w, double h);
/// The room rectangle (x, y, w, h) shown in the current viewport, turned by
/// `angle` degrees counter-clockwise.
void SetView(double x, double y, double w, double h, double angle);
/// Any other transforms (16 floats each, row-vector order; 3D drawing). Quads
/// are then no longer dropped as outside the view, until the next SetView.
void SetTransforms(const float* world, const float* view, const float* projection);

/// The scene stays open between frames: EndAndPresent then BeginScene.
void BeginScene();
void EndAndPresent();
/// Shows the last finished frame again without drawing.
void PresentAgain();
/// Whether this device has shown a finished frame yet.
bool FramePresented();

/// Clears the current target's viewport to the colour, fully opaque.
void Clear(int32_t colour);
void ClearAlpha(int32_t colour, double alpha);
void ClearDepth();

// --- render states

/// Blend factors 1 zero, 2 one, 3 source colour, 4 inverse source colour,
/// 5 source alpha, 6 inverse source alpha, 7 destination alpha, 8 inverse
/// destination alpha, 9 destination colour, 10 inverse destination colour,
/// 11 source alpha saturated.
void SetBlend(int32_t src, int32_t dst);
void SetInterpolation(bool on);
bool GetInterpolation();
void SetTextureBlending(bool on);
void SetTextureRepeat(bool on);
void SetVsync(bool on);
bool GetVsync();

/// 3D mode: the device gets a depth buffer (reset afterwards by the caller).
void SetMode3d(bool on);
bool GetMode3d();
void SetPerspective(bool on);
void SetZTest(bool on);
void SetLighting(bool on);
void SetGouraud(bool on);
void SetCulling(bool on);
void SetFog(bool on, int32_t colour, double start, double end);
/// z of every vertex drawn from now on: limited to -16000..16000 in 3D mode,
/// always 0 outside it.
void SetDepth(double z);
double CurrentZ();

// --- textures

int32_t TextureCreate(int32_t w, int32_t h, bool render_target);
/// Uploads image_w x image_h BGRA pixels (rows from the top) into the top-left
/// corner, repeating the last column and row once where the texture is larger.
bool TextureUpload(int32_t id, const uint8_t* bgra);
/// -1 for a null or empty image.
int32_t TextureFromImage(const TBitmap32* image);
/// A white texture whose alpha is the given w x h bytes (glyph sheets).
int32_t TextureFromAlpha(int32_t w, int32_t h, const uint8_t* alpha);
void TextureFree(int32_t id);
bool TextureExists(int32_t id);
/// Binds the texture for primitives; an invalid id unbinds.
void TextureSetStage(int32_t id);
void TexturePreload(int32_t id);
void TextureSetPriority(int32_t id, int32_t priority);
/// image_w / tex_w and image_h / tex_h; 1 for an invalid id.
double TextureWidthFraction(int32_t id);
double TextureHeightFraction(int32_t id);
/// The size of the stored image (0 for an invalid id).
int32_t TextureImageWidth(int32_t id);
int32_t TextureImageHeight(int32_t id);
/// The size the texture was made with (image size rounded up to powers of two).
int32_t TextureFullWidth(int32_t id);
int32_t TextureFullHeight(int32_t id);

/// Frees the textures of every sprite, background and font of the game and
/// makes them again from their images.
void MakeResourceTextures();

// --- quads (each does nothing for an invalid texture id)

/// Untinted and opaque, image top-left at (x, y).
void DrawTexture(int32_t id, double x, double y);
void DrawTextureExt(int32_t id, int32_t colour, double xorig, double yorig, double x, double y,
                    double xscale, double yscale, double angle_radians, double alpha);
void DrawTexturePart(int32_t id, int32_t colour, double left, double top, double width,
                     double height, double x, double y, double xscale, double yscale,
                     double angle_radians, double alpha);
void DrawTextureGeneral(int32_t id, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double left,
                        double top, double width, double height, double x, double y, double xscale,
                        double yscale, double angle_radians, double alpha);
/// Copies on whole-pixel positions covering the area (area_* in room units).
void DrawTextureTiled(int32_t id, bool htiled, bool vtiled, int32_t colour, double xorig,
                      double yorig, double x, double y, double xscale, double yscale,
                      double area_left, double area_top, double area_width, double area_height,
                      double alpha);

// --- surfaces

int32_t SurfaceCreate(int32_t w, int32_t h);
void SurfaceFree(int32_t id);
void SurfaceFreeAll();
bool SurfaceExists(int32_t id);
/// Requested size and texture; -1 for an invalid id.
int32_t SurfaceWidth(int32_t id);
int32_t SurfaceHeight(int32_t id);
int32_t SurfaceTexture(int32_t id);
bool SurfaceSetTarget(int32_t id);
bool SurfaceResetTarget();
/// The surface drawn into now, -1 for the screen.
int32_t SurfaceTarget();
/// Copies pixels between surfaces, clipping both rectangles.
void SurfaceCopyPart(int32_t dest, int32_t x, int32_t y, int32_t src, int32_t xs, int32_t ys,
                     int32_t ws, int32_t hs);

// --- reading back

/// The rectangle of the render area (limited to it); none when empty.
std::optional<TBitmap32> GrabScreen(int32_t x, int32_t y, int32_t w, int32_t h);
std::optional<TBitmap32> GrabSurface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
/// Writes a grabbed picture: PNG when the name ends in ".png" (any case; all
/// alpha 0 counts as opaque), else a bitmap file. Failures are swallowed.
void SaveGrabbed(std::string_view path, TBitmap32 bmp);
/// The last presented frame (the render area as shown), for screenshots.
std::optional<TBitmap32> LastPresentedFrame();

}  // namespace qr
