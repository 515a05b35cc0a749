// Room transitions: capture, the frame loop and the built-in kinds.
#include "graphics/Graphics_Transition.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "graphics/Graphics_Window.h"
#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Code_Instance.h"
#include "lang/Script_Main.h"
#include "support/Support_Real.h"

namespace qr {

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

struct RUserKind {
    int32_t code = -1;
    std::string name;
};

struct RTransitions {
    std::vector<RUserKind> defined;
    int32_t pending = -1;
    int32_t from = -1, to = -1;
};

RTransitions& X() {
    static RTransitions x;
    return x;
}

double Rnd(double v) {
    return double(RealToInt64(v));
}

// The two pictures: their textures and the render size.
struct RFrame {
    int32_t a, b;
    double w, h;

    void A(double x = 0, double y = 0) const { DrawTexture(a, x, y); }
    void B(double x = 0, double y = 0) const { DrawTexture(b, x, y); }
    // The part of B at its own place.
    void BPart(double left, double top, double pw, double ph) const {
        DrawTexturePart(b, kWhite, left, top, pw, ph, left, top, 1, 1, 0, 1);
    }
};

// Kinds 1 to 4: B grows from the left, right, top or bottom edge.
void Grow(const RFrame& f, int32_t edge, double p) {
    double pw = Rnd(f.w * p), ph = Rnd(f.h * p);
    switch (edge) {
        case 1:
            f.BPart(0, 0, pw, f.h);
            break;
        case 2:
            f.BPart(f.w - pw, 0, pw, f.h);
            break;
        case 3:
            f.BPart(0, 0, f.w, ph);
            break;
        default:
            f.BPart(0, f.h - ph, f.w, ph);
            break;
    }
}

// Kinds 6 to 9 (and B of 14 to 17): B slides in from one side.
void Slide(const RFrame& f, int32_t side, double p) {
    double dx = Rnd(f.w * p), dy = Rnd(f.h * p);
    const double xs[4] = {dx - f.w, f.w - dx, 0, 0}, ys[4] = {0, 0, dy - f.h, f.h - dy};
    f.B(xs[side], ys[side]);
}

// Kinds 10 to 13: interlaced stripes of B.
void Interlace(const RFrame& f, int32_t kind, double p, int32_t steps) {
    int32_t c = int32_t(RealToInt64(p * steps)), half = steps / 2;
    if (c == steps) {
        f.B();
        return;
    }
    if (half < c) Grow(f, kind - 9, double(c - half) / half);
    bool vertical = kind <= 11;
    double size = vertical ? f.w : f.h;
    double stripe = Rnd(size / steps);
    for (int32_t i = 0; i <= half; ++i) {
        bool drawn = (kind == 10 || kind == 12) ? i <= c : i >= half - c;
        if (!drawn) continue;
        double at = Rnd(size / steps * 2 * i);
        if (vertical)
            f.BPart(at, 0, stripe, f.h);
        else
            f.BPart(0, at, f.w, stripe);
    }
}

// Kinds 18 and 19: B grows from the centre while turning.
void Spin(const RFrame& f, double p, bool clockwise) {
    double a = std::sqrt(p) * 2 * std::numbers::pi;
    if (clockwise) a = -a;
    double s = std::sin(a), c = std::cos(a);
    double x = f.w / 2 - p * s * f.h / 2 - f.w * p * c / 2;
    double y = f.h / 2 - f.h * p * c / 2 + p * s * f.w / 2;
    DrawTextureExt(f.b, kWhite, 0, 0, Rnd(x), Rnd(y), p, p, a, 1);
}

void BuiltIn(const RFrame& f, int32_t kind, double p, int32_t steps) {
    if (kind == 21) {
        Clear(0);
        if (p > 0.5)
            DrawTextureExt(f.b, kWhite, 0, 0, 0, 0, 1, 1, 0, 2 * p - 1);
        else
            DrawTextureExt(f.a, kWhite, 0, 0, 0, 0, 1, 1, 0, 1 - 2 * p);
        return;
    }
    f.A();
    if (kind <= 4) {
        Grow(f, kind, p);
    } else if (kind == 5) {
        double ox = Rnd((f.w - f.w * p) * 0.5), oy = Rnd((f.h - f.h * p) * 0.5);
        f.BPart(ox, oy, Rnd(f.w * p), Rnd(f.h * p));
    } else if (kind <= 9) {
        Slide(f, kind - 6, p);
    } else if (kind <= 13) {
        Interlace(f, kind, p, steps);
    } else if (kind <= 17) {
        double dx = Rnd(f.w * p), dy = Rnd(f.h * p);
        const double xs[4] = {dx, -dx, 0, 0}, ys[4] = {0, 0, dy, -dy};
        f.A(xs[kind - 14], ys[kind - 14]);
        Slide(f, kind - 14, p);
    } else if (kind <= 19) {
        Spin(f, p, kind == 19);
    } else {
        DrawTextureExt(f.b, kWhite, 0, 0, 0, 0, 1, 1, 0, p);
    }
}

// Calls function `code` of the language with the five arguments.
bool CallUser(int32_t code, RValue* args) {
    CInstance* temp = InstanceWorld().MakeTemporary();
    RValue result;
    bool ok = false;
    if (code >= kExtensionIndexBase) {
        ok = CallExtensionFunction(code - kExtensionIndexBase, temp, temp, 5, args, result);
    } else if (code >= kScriptIndexBase) {
        ok = CallScript(code - kScriptIndexBase, temp, temp, result, args, 5);
    } else if (code < FunctionCount()) {
        ClearCodeError();
        SetCurrentFunctionIndex(code);
        FunctionAt(code).handler(temp, temp, 5, args, result);
        ok = true;
    }
    InstanceWorld().FreeTemporary(temp);
    return ok;
}

void UserKind(int32_t kind, int32_t from, int32_t to, int32_t w, int32_t h, double p) {
    auto& defined = X().defined;
    if (kind < 0 || size_t(kind) >= defined.size() || defined[size_t(kind)].code < 0) {
        ReportRuntimeError("Transition Function does not exist.", false);
        return;
    }
    RValue args[kMaxArguments] = {double(from), double(to), double(w), double(h), p};
    const RUserKind& user = defined[size_t(kind)];
    if (!CallUser(user.code, args)) {
        ShowError("ERROR in transition function " + user.name + "\r\n" + CodeErrorMessage(), false);
    }
}

void FreePictures() {
    SurfaceFree(X().from);
    SurfaceFree(X().to);
    X().from = X().to = -1;
}

}  // namespace

bool TransitionExists(int32_t kind) {
    if (kind >= 1 && kind <= kBuiltInTransitions) return true;
    auto& defined = X().defined;
    return kind >= 0 && size_t(kind) < defined.size() && defined[size_t(kind)].code >= 0;
}

void TransitionDefine(int32_t kind, int32_t code, std::string_view name) {
    if (kind < 1 || kind >= 1000000) return;
    auto& defined = X().defined;
    if (size_t(kind) >= defined.size()) defined.resize(size_t(kind) + 1000);
    defined[size_t(kind)] = {code, std::string(name)};
}

void TransitionClearDefined() {
    X().defined.clear();
}

void TransitionDrawFrame(int32_t kind, int32_t from, int32_t to, int32_t w, int32_t h, double p,
                         int32_t steps) {
    if (kind < 1 || kind > kBuiltInTransitions) {
        UserKind(kind, from, to, w, h, p);
        return;
    }
    RFrame f{SurfaceTexture(from), SurfaceTexture(to), double(w), double(h)};
    BuiltIn(f, kind, p, steps);
}

void TransitionCapture(int32_t kind, const std::function<void()>& redraw) {
    RTransitions& x = X();
    // The pictures of a capture that was never run (the room that followed
    // changed again before it was drawn) go now: drawing returns to the screen.
    if (x.from >= 0 || x.to >= 0) {
        SurfaceResetTarget();
        FreePictures();
    }
    x.pending = kind;
    if (!TransitionExists(kind)) return;
    x.from = SurfaceCreate(RenderWidth(), RenderHeight());
    if (x.from < 0) {
        x.pending = -1;
        return;
    }
    SurfaceSetTarget(x.from);
    if (redraw) redraw();
    SurfaceResetTarget();
    // The new room's first frame is drawn on the screen as usual and taken into
    // this surface when the transition runs: a room that does not draw that
    // frame (it changes again at once, or draws itself) never draws unseen.
    x.to = SurfaceCreate(RenderWidth(), RenderHeight());
    if (x.to >= 0) return;
    FreePictures();
    x.pending = -1;
}

void TransitionRun(int32_t steps) {
    RTransitions& x = X();
    int32_t kind = x.pending;
    x.pending = -1;
    if (!TransitionExists(kind) || !SurfaceExists(x.from) || !SurfaceExists(x.to)) {
        SurfaceResetTarget();
        FreePictures();
        EndAndPresent();
        return;
    }
    SurfaceResetTarget();
    if (const RTexture* to = TextureRecord(SurfaceTexture(x.to))) {
        TheGpu().CopyRect(0, 0, 0, RenderWidth(), RenderHeight(), to->texture, 0, 0);
    }
    // With no steps the fraction has no denominator: one final frame.
    int32_t first = steps > 0 ? 0 : 1, last = steps > 0 ? steps : 1;
    for (int32_t step = first; step <= last; ++step) {
        BeginScene();
        TransitionDrawFrame(kind, x.from, x.to, RenderWidth(), RenderHeight(), double(step) / last,
                            std::max(steps, 1));
        // One blank a frame whatever the synchronisation setting: the present
        // must not wait for a second one.
        WaitVsync();
        PresentAgain();
    }
    FreePictures();
}

}  // namespace qr
