// The drawing state shared by the draw functions (colour, alpha, blend mode,
// circle precision), the shapes, user primitives, and the sprite and
// background routines on top of the quads of Graphics_D3D.h.
//
// Coordinates are room coordinates through the current view; colours are
// window colours (0x00BBGGRR).
#pragma once

#include <cstdint>

namespace qr {

class CSprite;
class CBackground;

// --- state

void draw_set_color(int32_t colour);
int32_t draw_get_color();
void draw_set_alpha(double alpha);
double draw_get_alpha();
/// The current colour with the current alpha in its top byte (ARGB).
uint32_t draw_argb();
/// bm_normal 0, bm_add 1, bm_max 2, bm_subtract 3; anything else as bm_normal.
void draw_set_blend_mode(int32_t mode);
void draw_set_blend_mode_ext(int32_t src, int32_t dst);
/// Pieces of circles and ellipses: (clamp(p, 4, 64) div 4) x 4.
void draw_set_circle_precision(int32_t precision);
int32_t draw_get_circle_precision();
void draw_clear(int32_t colour);
void draw_clear_alpha(int32_t colour, double alpha);
/// The window colour c with alpha as one ARGB vertex colour.
uint32_t colour_to_argb(int32_t colour, double alpha);
/// Per channel round((1 - amount) x c1 + amount x c2).
int32_t merge_colour(int32_t c1, int32_t c2, double amount);

// --- shapes (single-colour forms use the current colour and alpha)

void draw_point(double x, double y);
void draw_point_color(double x, double y, int32_t c);
void draw_line(double x1, double y1, double x2, double y2);
void draw_line_color(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2);
void draw_line_width(double x1, double y1, double x2, double y2, double w);
void draw_line_width_color(double x1, double y1, double x2, double y2, double w, int32_t c1,
                           int32_t c2);
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
/// Colours at top-left, top-right, bottom-right, bottom-left.
void draw_rectangle_color(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                          int32_t c3, int32_t c4, bool outline);
void draw_roundrect(double x1, double y1, double x2, double y2, bool outline);
void draw_roundrect_color(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                          bool outline);
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void draw_triangle_color(double x1, double y1, double x2, double y2, double x3, double y3,
                         int32_t c1, int32_t c2, int32_t c3, bool outline);
void draw_circle(double x, double y, double r, bool outline);
void draw_circle_color(double x, double y, double r, int32_t c1, int32_t c2, bool outline);
void draw_ellipse(double x1, double y1, double x2, double y2, bool outline);
void draw_ellipse_color(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                        bool outline);
void draw_arrow(double x1, double y1, double x2, double y2, double size);
void draw_button(double x1, double y1, double x2, double y2, bool up);
void draw_healthbar(double x1, double y1, double x2, double y2, double amount, int32_t backcol,
                    int32_t mincol, int32_t maxcol, int32_t direction, bool showback,
                    bool showborder);
/// A polyline in the current colour, a new strip every 500 points.
void draw_polyline(const double* xy, int32_t count);

// --- user primitives (kinds pr_pointlist 1 .. pr_trianglefan 6)

void draw_primitive_begin(int32_t kind);
void draw_primitive_begin_texture(int32_t kind, int32_t texture);
void draw_vertex(double x, double y);
void draw_vertex_color(double x, double y, int32_t c, double alpha);
void draw_vertex_texture(double x, double y, double u, double v);
void draw_vertex_texture_color(double x, double y, double u, double v, int32_t c, double alpha);
void draw_primitive_end();

// --- sprites and backgrounds
//
// Sub-image numbers wrap modulo the image count (made non-negative); a sprite
// without images draws nothing. Angles are degrees counter-clockwise.

int32_t sprite_texture(const CSprite& spr, int32_t subimg);
void draw_sprite(const CSprite& spr, int32_t subimg, double x, double y);
void draw_sprite_ext(const CSprite& spr, int32_t subimg, double x, double y, double xscale,
                     double yscale, double rot, int32_t colour, double alpha);
void draw_sprite_stretched(const CSprite& spr, int32_t subimg, double x, double y, double w,
                           double h);
void draw_sprite_stretched_ext(const CSprite& spr, int32_t subimg, double x, double y, double w,
                               double h, int32_t colour, double alpha);
void draw_sprite_part(const CSprite& spr, int32_t subimg, double left, double top, double w,
                      double h, double x, double y);
void draw_sprite_part_ext(const CSprite& spr, int32_t subimg, double left, double top, double w,
                          double h, double x, double y, double xscale, double yscale,
                          int32_t colour, double alpha);
void draw_sprite_general(const CSprite& spr, int32_t subimg, double left, double top, double w,
                         double h, double x, double y, double xscale, double yscale, double rot,
                         int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha);
/// Tiled both ways over (0, 0, room_w, room_h).
void draw_sprite_tiled(const CSprite& spr, int32_t subimg, double x, double y, double room_w,
                       double room_h);
void draw_sprite_tiled_ext(const CSprite& spr, int32_t subimg, double x, double y, double xscale,
                           double yscale, int32_t colour, double alpha, double room_w,
                           double room_h);

void draw_background(const CBackground& back, double x, double y);
void draw_background_ext(const CBackground& back, double x, double y, double xscale, double yscale,
                         double rot, int32_t colour, double alpha);
void draw_background_stretched(const CBackground& back, double x, double y, double w, double h);
void draw_background_stretched_ext(const CBackground& back, double x, double y, double w, double h,
                                   int32_t colour, double alpha);
void draw_background_part(const CBackground& back, double left, double top, double w, double h,
                          double x, double y);
void draw_background_part_ext(const CBackground& back, double left, double top, double w, double h,
                              double x, double y, double xscale, double yscale, int32_t colour,
                              double alpha);
void draw_background_general(const CBackground& back, double left, double top, double w, double h,
                             double x, double y, double xscale, double yscale, double rot,
                             int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha);
void draw_background_tiled(const CBackground& back, double x, double y, double room_w,
                           double room_h);
void draw_background_tiled_ext(const CBackground& back, double x, double y, double xscale,
                               double yscale, int32_t colour, double alpha, double room_w,
                               double room_h);

}  // namespace qr
