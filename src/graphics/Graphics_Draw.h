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

void DrawSetColor(int32_t colour);
int32_t DrawGetColor();
void DrawSetAlpha(double alpha);
double DrawGetAlpha();
/// The current colour with the current alpha in its top byte (ARGB).
uint32_t DrawArgb();
/// bm_normal 0, bm_add 1, bm_max 2, bm_subtract 3; anything else as bm_normal.
void DrawSetBlendMode(int32_t mode);
void DrawSetBlendModeExt(int32_t src, int32_t dst);
/// Pieces of circles and ellipses: (clamp(p, 4, 64) div 4) x 4.
void DrawSetCirclePrecision(int32_t precision);
int32_t DrawGetCirclePrecision();
void DrawClear(int32_t colour);
void DrawClearAlpha(int32_t colour, double alpha);
/// The window colour c with alpha as one ARGB vertex colour.
uint32_t ColourToArgb(int32_t colour, double alpha);
/// Per channel round((1 - amount) x c1 + amount x c2).
int32_t MergeColour(int32_t c1, int32_t c2, double amount);

// --- shapes (single-colour forms use the current colour and alpha)

void DrawPoint(double x, double y);
void DrawPointColor(double x, double y, int32_t c);
void DrawLine(double x1, double y1, double x2, double y2);
void DrawLineColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2);
void DrawLineWidth(double x1, double y1, double x2, double y2, double w);
void DrawLineWidthColor(double x1, double y1, double x2, double y2, double w, int32_t c1,
                        int32_t c2);
void DrawRectangle(double x1, double y1, double x2, double y2, bool outline);
/// Colours at top-left, top-right, bottom-right, bottom-left.
void DrawRectangleColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                        int32_t c3, int32_t c4, bool outline);
void DrawRoundrect(double x1, double y1, double x2, double y2, bool outline);
void DrawRoundrectColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                        bool outline);
void DrawTriangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);
void DrawTriangleColor(double x1, double y1, double x2, double y2, double x3, double y3, int32_t c1,
                       int32_t c2, int32_t c3, bool outline);
void DrawCircle(double x, double y, double r, bool outline);
void DrawCircleColor(double x, double y, double r, int32_t c1, int32_t c2, bool outline);
void DrawEllipse(double x1, double y1, double x2, double y2, bool outline);
void DrawEllipseColor(double x1, double y1, double x2, double y2, int32_t c1, int32_t c2,
                      bool outline);
void DrawArrow(double x1, double y1, double x2, double y2, double size);
void DrawButton(double x1, double y1, double x2, double y2, bool up);
void DrawHealthbar(double x1, double y1, double x2, double y2, double amount, int32_t backcol,
                   int32_t mincol, int32_t maxcol, int32_t direction, bool showback,
                   bool showborder);
/// The same with the colour at 50 given (DrawHealthbar mixes min and max for it).
void DrawHealthbarMid(double x1, double y1, double x2, double y2, double amount, int32_t backcol,
                      int32_t mincol, int32_t mid, int32_t maxcol, int32_t direction, bool showback,
                      bool showborder);
/// A polyline in the current colour, a new strip every 500 points.
void DrawPolyline(const double* xy, int32_t count);

// --- user primitives (kinds pr_pointlist 1 .. pr_trianglefan 6)

void DrawPrimitiveBegin(int32_t kind);
void DrawPrimitiveBeginTexture(int32_t kind, int32_t texture);
void DrawVertex(double x, double y);
void DrawVertexColor(double x, double y, int32_t c, double alpha);
void DrawVertexTexture(double x, double y, double u, double v);
void DrawVertexTextureColor(double x, double y, double u, double v, int32_t c, double alpha);
void DrawPrimitiveEnd();

// --- sprites and backgrounds
//
// Sub-image numbers wrap modulo the image count (made non-negative); a sprite
// without images draws nothing. Angles are degrees counter-clockwise.

int32_t SpriteTexture(const CSprite& spr, int32_t subimg);
void DrawSprite(const CSprite& spr, int32_t subimg, double x, double y);
void DrawSpriteExt(const CSprite& spr, int32_t subimg, double x, double y, double xscale,
                   double yscale, double rot, int32_t colour, double alpha);
void DrawSpriteStretched(const CSprite& spr, int32_t subimg, double x, double y, double w,
                         double h);
void DrawSpriteStretchedExt(const CSprite& spr, int32_t subimg, double x, double y, double w,
                            double h, int32_t colour, double alpha);
void DrawSpritePart(const CSprite& spr, int32_t subimg, double left, double top, double w, double h,
                    double x, double y);
void DrawSpritePartExt(const CSprite& spr, int32_t subimg, double left, double top, double w,
                       double h, double x, double y, double xscale, double yscale, int32_t colour,
                       double alpha);
void DrawSpriteGeneral(const CSprite& spr, int32_t subimg, double left, double top, double w,
                       double h, double x, double y, double xscale, double yscale, double rot,
                       int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha);
/// Tiled both ways over (0, 0, room_w, room_h).
void DrawSpriteTiled(const CSprite& spr, int32_t subimg, double x, double y, double room_w,
                     double room_h);
void DrawSpriteTiledExt(const CSprite& spr, int32_t subimg, double x, double y, double xscale,
                        double yscale, int32_t colour, double alpha, double room_w, double room_h);

void DrawBackground(const CBackground& back, double x, double y);
void DrawBackgroundExt(const CBackground& back, double x, double y, double xscale, double yscale,
                       double rot, int32_t colour, double alpha);
void DrawBackgroundStretched(const CBackground& back, double x, double y, double w, double h);
void DrawBackgroundStretchedExt(const CBackground& back, double x, double y, double w, double h,
                                int32_t colour, double alpha);
void DrawBackgroundPart(const CBackground& back, double left, double top, double w, double h,
                        double x, double y);
void DrawBackgroundPartExt(const CBackground& back, double left, double top, double w, double h,
                           double x, double y, double xscale, double yscale, int32_t colour,
                           double alpha);
void DrawBackgroundGeneral(const CBackground& back, double left, double top, double w, double h,
                           double x, double y, double xscale, double yscale, double rot, int32_t c1,
                           int32_t c2, int32_t c3, int32_t c4, double alpha);
void DrawBackgroundTiled(const CBackground& back, double x, double y, double room_w, double room_h);
void DrawBackgroundTiledExt(const CBackground& back, double x, double y, double xscale,
                            double yscale, int32_t colour, double alpha, double room_w,
                            double room_h);

}  // namespace qr
