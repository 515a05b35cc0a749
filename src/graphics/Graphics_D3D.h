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
bool create_device(int32_t w, int32_t h, bool vsync);
/// After a display-mode change, a failed present or a switch of 3D mode:
/// frees every surface and re-applies the render states.
bool reset_device();
void release_device();
bool device_exists();
/// Counts the devices made; texture ids made on an earlier one are void.
int32_t device_generation();

void set_render_area(int32_t w, int32_t h);
int32_t render_width();
int32_t render_height();

/// The part of the current target drawn into (z range 0 to 1).
void set_viewport(double x, double y, double w, double h);
/// The room rectangle (x, y, w, h) shown in the current viewport, turned by
/// `angle` degrees counter-clockwise.
void set_view(double x, double y, double w, double h, double angle);
/// Any other transforms (16 floats each, row-vector order; 3D drawing). Quads
/// are then no longer dropped as outside the view, until the next set_view.
void set_transforms(const float* world, const float* view, const float* projection);

/// The scene stays open between frames: end_and_present then begin_scene.
void begin_scene();
void end_and_present();
/// Shows the last finished frame again without drawing.
void present_again();
/// Whether this device has shown a finished frame yet.
bool frame_presented();

/// Clears the current target's viewport to the colour, fully opaque.
void clear(int32_t colour);
void clear_alpha(int32_t colour, double alpha);
void clear_depth();

// --- render states

/// Blend factors 1 zero, 2 one, 3 source colour, 4 inverse source colour,
/// 5 source alpha, 6 inverse source alpha, 7 destination alpha, 8 inverse
/// destination alpha, 9 destination colour, 10 inverse destination colour,
/// 11 source alpha saturated.
void set_blend(int32_t src, int32_t dst);
void set_interpolation(bool on);
bool get_interpolation();
void set_texture_blending(bool on);
void set_texture_repeat(bool on);
void set_vsync(bool on);
bool get_vsync();

/// 3D mode: the device gets a depth buffer (reset afterwards by the caller).
void set_mode_3d(bool on);
bool get_mode_3d();
void set_perspective(bool on);
void set_z_test(bool on);
void set_lighting(bool on);
void set_gouraud(bool on);
void set_culling(bool on);
void set_fog(bool on, int32_t colour, double start, double end);
/// z of every vertex drawn from now on: limited to -16000..16000 in 3D mode,
/// always 0 outside it.
void set_depth(double z);
double current_z();

// --- textures

int32_t texture_create(int32_t w, int32_t h, bool render_target);
/// Uploads image_w x image_h BGRA pixels (rows from the top) into the top-left
/// corner, repeating the last column and row once where the texture is larger.
bool texture_upload(int32_t id, const uint8_t* bgra);
/// -1 for a null or empty image.
int32_t texture_from_image(const TBitmap32* image);
/// A white texture whose alpha is the given w x h bytes (glyph sheets).
int32_t texture_from_alpha(int32_t w, int32_t h, const uint8_t* alpha);
void texture_free(int32_t id);
bool texture_exists(int32_t id);
/// Binds the texture for primitives; an invalid id unbinds.
void texture_set_stage(int32_t id);
void texture_preload(int32_t id);
void texture_set_priority(int32_t id, int32_t priority);
/// image_w / tex_w and image_h / tex_h; 1 for an invalid id.
double texture_width_fraction(int32_t id);
double texture_height_fraction(int32_t id);
/// The size of the stored image (0 for an invalid id).
int32_t texture_image_width(int32_t id);
int32_t texture_image_height(int32_t id);
/// The size the texture was made with (image size rounded up to powers of two).
int32_t texture_full_width(int32_t id);
int32_t texture_full_height(int32_t id);

/// Frees the textures of every sprite, background and font of the game and
/// makes them again from their images.
void make_resource_textures();

// --- quads (each does nothing for an invalid texture id)

/// Untinted and opaque, image top-left at (x, y).
void draw_texture(int32_t id, double x, double y);
void draw_texture_ext(int32_t id, int32_t colour, double xorig, double yorig, double x, double y,
                      double xscale, double yscale, double angle_radians, double alpha);
void draw_texture_part(int32_t id, int32_t colour, double left, double top, double width,
                       double height, double x, double y, double xscale, double yscale,
                       double angle_radians, double alpha);
void draw_texture_general(int32_t id, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double left,
                          double top, double width, double height, double x, double y,
                          double xscale, double yscale, double angle_radians, double alpha);
/// Copies on whole-pixel positions covering the area (area_* in room units).
void draw_texture_tiled(int32_t id, bool htiled, bool vtiled, int32_t colour, double xorig,
                        double yorig, double x, double y, double xscale, double yscale,
                        double area_left, double area_top, double area_width, double area_height,
                        double alpha);

// --- surfaces

int32_t surface_create(int32_t w, int32_t h);
void surface_free(int32_t id);
void surface_free_all();
bool surface_exists(int32_t id);
/// Requested size and texture; -1 for an invalid id.
int32_t surface_width(int32_t id);
int32_t surface_height(int32_t id);
int32_t surface_texture(int32_t id);
bool surface_set_target(int32_t id);
bool surface_reset_target();
/// The surface drawn into now, -1 for the screen.
int32_t surface_target();
/// Copies pixels between surfaces, clipping both rectangles.
void surface_copy_part(int32_t dest, int32_t x, int32_t y, int32_t src, int32_t xs, int32_t ys,
                       int32_t ws, int32_t hs);

// --- reading back

/// The rectangle of the render area (limited to it); none when empty.
std::optional<TBitmap32> grab_screen(int32_t x, int32_t y, int32_t w, int32_t h);
std::optional<TBitmap32> grab_surface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
/// Writes a grabbed picture: PNG when the name ends in ".png" (any case; all
/// alpha 0 counts as opaque), else a bitmap file. Failures are swallowed.
void save_grabbed(std::string_view path, TBitmap32 bmp);
/// The last presented frame (the render area as shown), for screenshots.
std::optional<TBitmap32> last_presented_frame();

}  // namespace qr
