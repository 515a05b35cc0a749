// The drawing actions and the score, lives and health actions: every
// coordinate relative to the calling instance when the check box is set.
#include <cmath>
#include <cstdio>
#include <string>

#include "data/Background_Class.h"
#include "data/Game_Data.h"
#include "data/Sprite_Class.h"
#include "graphics/Graphics_Draw.h"
#include "lang/Code_Error.h"
#include "lang/Function_Args.h"
#include "support/Support_Real.h"
#include "world/Action_Call.h"
#include "world/Event_Main.h"
#include "world/Function_World.h"
#include "world/World_State.h"

namespace qr {

namespace {

// Turns the arguments of the drawing, score, lives and health actions into calls on the runtime
// functions or straight on the renderer. A handler first resolves its positions through RelativeX
// and RelativeY, then reorders or normalises the rest of its arguments to suit the function it
// calls. Score, lives and health are kept in the shared World() state, so the setters, the
// questions and the drawing handlers work on the same values. Setting lives or health can also run
// an event on all active instances before the action returns. The table at the end ties action
// names to handlers.
constexpr int32_t kWhite = 0xFFFFFF;

// Handlers reach these runtime functions through Call and hand on self and other, so the function
// runs for the same pair of instances as the action.
constexpr CBuiltin kDrawText("draw_text");
constexpr CBuiltin kDrawTextTransformed("draw_text_transformed");
constexpr CBuiltin kDrawRectangle("draw_rectangle");
constexpr CBuiltin kDrawRectangleColor("draw_rectangle_color");
constexpr CBuiltin kDrawEllipse("draw_ellipse");
constexpr CBuiltin kDrawEllipseColor("draw_ellipse_color");
constexpr CBuiltin kDrawLine("draw_line");
constexpr CBuiltin kDrawArrow("draw_arrow");
constexpr CBuiltin kDrawSetColor("draw_set_color");
constexpr CBuiltin kDrawSetFont("draw_set_font");
constexpr CBuiltin kDrawSetHalign("draw_set_halign");
constexpr CBuiltin kHighscoreShowExt("highscore_show_ext");
constexpr CBuiltin kHighscoreClear("highscore_clear");

// The arguments from `first` on as a rectangle (x1, y1, x2, y2) relative to self.
struct RRect {
    double x1, y1, x2, y2;
};
// Reads args[0] to args[3], so the caller must have at least four arguments from that pointer on.
// With the relative box set and self at (100, 50), the arguments 10, 20, 30, 40 become (110, 70,
// 130, 90). The corners are not sorted: x1 may be larger than x2.
RRect RectAt(const CInstance* self, const RValue* args) {
    return {RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1])),
            RelativeX(self, ArgReal(args[2])), RelativeY(self, ArgReal(args[3]))};
}

// args points at the x argument, with y right after it, and the text comes separately because
// actions keep it in different places. Actions with the text first pass args + 1, those with the
// position first pass args itself.
void DrawTextAt(CInstance* self, CInstance* other, const RValue* args, const RValue& text) {
    kDrawText.Call(self, other,
                   {RelativeX(self, ArgReal(args[0])), RelativeY(self, ArgReal(args[1])), text});
}

// --- drawing

void ActionDrawSprite(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const CSprite* spr = Game().sprites.Get(ArgInt(args[0]));
    // The renderer takes the sprite by reference, so a missing one has to be reported and left
    // here, before the dereference.
    if (!spr) {
        ReportRuntimeError("Trying to draw a non-existing sprite.", false);
        return;
    }
    double sub = ArgReal(args[3]);
    // A negative sub-image means the frame the instance is showing now, or frame 0 when no
    // instance is calling.
    if (sub < 0) sub = self ? self->image_index : 0;
    // Flooring picks the frame: an image_index of 2.7 draws sub-image 2, not 3.
    DrawSpriteExt(*spr, Wrap32(RealFloor64(sub)), RelativeX(self, ArgReal(args[1])),
                  RelativeY(self, ArgReal(args[2])), 1, 1, 0, kWhite, 1);
}

void ActionDrawBackground(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const CBackground* back = Game().backgrounds.Get(ArgInt(args[0]));
    if (!back) {
        ReportRuntimeError("Trying to draw a non-existing background.", false);
        return;
    }
    const double x = RelativeX(self, ArgReal(args[1])), y = RelativeY(self, ArgReal(args[2]));
    const CRoom& room = RunningRoom().room;
    // The tiled variant also takes the room's width and height; the plain one draws a single copy
    // at (x, y).
    if (ArgFlag(args[3]))
        DrawBackgroundTiledExt(*back, x, y, 1, 1, kWhite, 1, room.width, room.height);
    else
        DrawBackgroundExt(*back, x, y, 1, 1, 0, kWhite, 1);
}

void ActionDrawText(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The text is args[0] here, so the position starts one argument later.
    DrawTextAt(self, other, args + 1, args[0]);
}

void ActionDrawTextTransformed(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The action has its text first, while the function wants the position first; the last three
    // arguments go through unchanged.
    kDrawTextTransformed.Call(self, other,
                              {RelativeX(self, ArgReal(args[1])), RelativeY(self, ArgReal(args[2])),
                               args[0], args[3], args[4], args[5]});
}

// A whole real as that integer, any other with two decimals.
std::string VariableText(double v) {
    char buf[64];
    // The 1e18 bound keeps the cast inside the range of long long, where a larger value would be
    // undefined. So 3.0 gives "3", 2.5 gives "2.50", and 1e20 takes the two-decimal branch
    // although it is whole. NaN equals nothing, itself included, and infinity fails the bound, so
    // both also end up there.
    if (v == std::nearbyint(v) && std::fabs(v) < 1e18)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

void ActionDrawVariable(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // A string is drawn as it is; only other values go through ArgReal and the number formatting.
    const RValue text = args[0].IsString() ? args[0] : RValue(VariableText(ArgReal(args[0])));
    DrawTextAt(self, other, args + 1, text);
}

// Shared by the rectangle and the ellipse, whose functions take the same five arguments. The last
// one, the outline flag, is reduced to exactly 1 or 0.
void DrawShape(const CBuiltin& draw, CInstance* self, CInstance* other, const RValue* args) {
    const RRect r = RectAt(self, args);
    draw.Call(self, other, {r.x1, r.y1, r.x2, r.y2, ArgFlag(args[4]) ? 1.0 : 0.0});
}

void ActionDrawRectangle(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    DrawShape(kDrawRectangle, self, other, args);
}

void ActionDrawEllipse(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    DrawShape(kDrawEllipse, self, other, args);
}

// Colours at the corners top-left, top-right, bottom-right, bottom-left.
void DrawGradient(CInstance* self, CInstance* other, const RValue* args, bool horizontal) {
    const RRect r = RectAt(self, args);
    const double c1 = ArgInt(args[4]), c2 = ArgInt(args[5]);
    // Horizontal gives the corners c1, c2, c2, c1, so the left side is c1 and the right side c2.
    // Vertical gives c1, c1, c2, c2, so the top is c1 and the bottom c2. The closing 0 asks for a
    // filled shape, not an outline.
    kDrawRectangleColor.Call(
        self, other,
        {r.x1, r.y1, r.x2, r.y2, c1, horizontal ? c2 : c1, c2, horizontal ? c1 : c2, 0.0});
}

void ActionDrawGradientHor(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    DrawGradient(self, other, args, true);
}

void ActionDrawGradientVert(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    DrawGradient(self, other, args, false);
}

void ActionDrawEllipseGradient(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    const RRect r = RectAt(self, args);
    // The two colours, centre then edge, are passed on unconverted, and the closing 0 asks for a
    // filled ellipse.
    kDrawEllipseColor.Call(self, other, {r.x1, r.y1, r.x2, r.y2, args[4], args[5], 0.0});
}

void ActionDrawLine(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    const RRect r = RectAt(self, args);
    kDrawLine.Call(self, other, {r.x1, r.y1, r.x2, r.y2});
}

void ActionDrawArrow(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    const RRect r = RectAt(self, args);
    kDrawArrow.Call(self, other, {r.x1, r.y1, r.x2, r.y2, args[4]});
}

void ActionColor(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    kDrawSetColor.Call(self, other, {args[0]});
}

void ActionFont(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // Both settings are drawing state that outlasts the action: text drawn later uses them until
    // something sets them again.
    kDrawSetFont.Call(self, other, {args[0]});
    kDrawSetHalign.Call(self, other, {args[1]});
}

// --- score, lives and health

void ActionSetScore(CInstance*, CInstance*, int, RValue* args, RValue&) {
    RWorldState& w = World();
    // With the relative box set, a score of 100 and an argument of 50 give 150; without it they
    // give 50. Unlike lives and health, no score value triggers an event.
    w.score = RealToInt32(RelativeTo(w.score, ArgInt(args[0])));
}

void ActionIfScore(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    // Compared gets the difference and the operator code from args[1]: a score of 70 tested
    // against 100 passes in -30. The lives and health questions work the same way.
    ResultFlag(result, Compared(World().score - ArgReal(args[0]), ArgInt(args[1])));
}

void ActionDrawScore(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The caption is put directly in front of the number with no space added: "Score: " and 120
    // draw "Score: 120".
    DrawTextAt(self, other, args,
               RValue(std::string(ArgText(args[2])) + std::to_string(World().score)));
}

void ActionSetLife(CInstance*, CInstance*, int, RValue* args, RValue&) {
    RWorldState& w = World();
    // The old value is kept because the event belongs to the crossing, not to being at zero: going
    // from 1 to 0 or from 3 to -2 performs it, going from 0 to -1 does not.
    const int32_t old = w.lives;
    w.lives = RealToInt32(RelativeTo(w.lives, ArgInt(args[0])));
    // The new value is already stored at this point, so code in the event sees it and can give
    // lives back.
    if (old >= 1 && w.lives < 1) PerformEventForAll(EV_OTHER, EV_NO_MORE_LIVES);
}

void ActionIfLife(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultFlag(result, Compared(World().lives - ArgReal(args[0]), ArgInt(args[1])));
}

void ActionDrawLife(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    DrawTextAt(self, other, args,
               RValue(std::string(ArgText(args[2])) + std::to_string(World().lives)));
}

void ActionDrawLifeImages(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const CSprite* spr = Game().sprites.Get(ArgInt(args[2]));
    // A missing sprite draws nothing and reports nothing, unlike ActionDrawSprite.
    if (!spr) return;
    const double x = RelativeX(self, ArgReal(args[0])), y = RelativeY(self, ArgReal(args[1]));
    // Copies stand side by side, one sprite width apart: 3 lives with a 16 pixel wide sprite at x
    // = 10 are drawn at 10, 26 and 42. With zero or negative lives the loop does not run.
    for (int32_t k = 0; k < World().lives; ++k)
        DrawSpriteExt(*spr, 0, x + double(k) * spr->Width(), y, 1, 1, 0, kWhite, 1);
}

void ActionSetHealth(CInstance*, CInstance*, int, RValue* args, RValue&) {
    RWorldState& w = World();
    const double old = w.health;
    w.health = RelativeTo(w.health, ArgReal(args[0]));
    // Health is a real number, so the crossing is tested against 0 and not 1: a health of 0.5
    // still counts as alive, and only a drop from above 0 to 0 or less performs the event.
    if (old > 0 && w.health <= 0) PerformEventForAll(EV_OTHER, EV_NO_MORE_HEALTH);
}

void ActionIfHealth(CInstance*, CInstance*, int, RValue* args, RValue& result) {
    ResultFlag(result, Compared(World().health - ArgReal(args[0]), ArgInt(args[1])));
}

// The health bar's colours by index: back colour k is kNamed[k] (0 shows no
// background); bar colour 0 shades red, yellow, green, 1 black, gray, white,
// and k from 2 on is the single colour kNamed[k - 1].
constexpr int32_t kNamed[17] = {0x000000, 0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080,
                                0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF,
                                0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};

// The colours of the bar at no health, half way and full health. Red is in the low byte, as
// 0x0000FF is red.
struct RBarColours {
    int32_t empty, middle, full;
};
RBarColours BarColours(int32_t bar) {
    if (bar == 1) return {0x000000, 0x808080, 0xFFFFFF};
    // Indices outside the table draw as index 0.
    if (bar < 2 || bar > 17) return {0x0000FF, 0x00FFFF, 0x00FF00};
    // The index is shifted by one because the bar has two shaded choices, 0 and 1, before the
    // single colours. The check above leaves 2 to 17, so the table is read at 1 to 16; bar 12
    // reads kNamed[11], which is red. Three equal stops give a bar that does not shade.
    const int32_t c = kNamed[bar - 1];
    return {c, c, c};
}

void ActionDrawHealth(CInstance* self, CInstance*, int, RValue* args, RValue&) {
    const RRect r = RectAt(self, args);
    // The back argument is read twice: as an integer it picks the colour, as a real of 0.5 or more
    // it makes the background show. An index of 20 therefore shows black, and 0 shows none.
    const double back = ArgReal(args[4]);
    const int32_t backIndex = ArgInt(args[4]);
    // A back index outside the table shows a black background.
    const int32_t backColour = backIndex >= 1 && backIndex <= 16 ? kNamed[backIndex] : 0x000000;
    const RBarColours bar = BarColours(ArgInt(args[5]));
    DrawHealthbarMid(r.x1, r.y1, r.x2, r.y2, World().health, backColour, bar.empty, bar.middle,
                     bar.full, 0, back >= 0.5, true);
}

void ActionSetCaption(CInstance*, CInstance*, int, RValue* args, RValue&) {
    RWorldState& w = World();
    // Only the value 1 switches a caption on; any other number switches it off. showScoreWritten
    // is set in both cases, so it records that the choice was made and not what it was. Lives and
    // health have no such mark.
    w.showScore = ArgInt(args[0]) == 1;
    w.showScoreWritten = true;
    w.captionScore = std::string(ArgText(args[1]));
    w.showLives = ArgInt(args[2]) == 1;
    w.captionLives = std::string(ArgText(args[3]));
    w.showHealth = ArgInt(args[4]) == 1;
    w.captionHealth = std::string(ArgText(args[5]));
}

void ActionHighscoreShow(CInstance* self, CInstance* other, int, RValue* args, RValue&) {
    // The action names the font's face only: its size is the table's default.
    kHighscoreShowExt.Call(self, other,
                           {double(World().score), args[0], ArgInt(args[1]) == 1 ? 1.0 : 0.0,
                            args[2], args[3], args[4], 12.0});
    // This must follow the call: input gathered while the table was up is dropped instead of
    // reaching the game.
    ClearInput();
}

void ActionHighscoreClear(CInstance* self, CInstance* other, int, RValue*, RValue&) {
    kHighscoreClear.Call(self, other, {});
}

// Handlers share one signature so that they fit in this table. A new action needs its handler
// above and a row here; the name is the one game code uses.
constexpr RFunctionBinding kBindings[] = {
    {"action_draw_sprite", ActionDrawSprite},
    {"action_draw_background", ActionDrawBackground},
    {"action_draw_text", ActionDrawText},
    {"action_draw_text_transformed", ActionDrawTextTransformed},
    {"action_draw_variable", ActionDrawVariable},
    {"action_draw_rectangle", ActionDrawRectangle},
    {"action_draw_ellipse", ActionDrawEllipse},
    {"action_draw_gradient_hor", ActionDrawGradientHor},
    {"action_draw_gradient_vert", ActionDrawGradientVert},
    {"action_draw_ellipse_gradient", ActionDrawEllipseGradient},
    {"action_draw_line", ActionDrawLine},
    {"action_draw_arrow", ActionDrawArrow},
    {"action_color", ActionColor},
    {"action_font", ActionFont},
    {"action_set_score", ActionSetScore},
    {"action_if_score", ActionIfScore},
    {"action_draw_score", ActionDrawScore},
    {"action_set_life", ActionSetLife},
    {"action_if_life", ActionIfLife},
    {"action_draw_life", ActionDrawLife},
    {"action_draw_life_images", ActionDrawLifeImages},
    {"action_set_health", ActionSetHealth},
    {"action_if_health", ActionIfHealth},
    {"action_draw_health", ActionDrawHealth},
    {"action_set_caption", ActionSetCaption},
    {"action_highscore_show", ActionHighscoreShow},
    {"action_highscore_clear", ActionHighscoreClear},
};

}  // namespace

// kBindings has static storage, so a table that refers to it stays valid after the return.
RBindingTable ActionDrawBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
