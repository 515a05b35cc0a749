// The calls the world makes up the dependency order, to subsystems built on it
// (particles, extension packages, the debug window): one table of plain
// function pointers, filled by runner/ at start-up. An empty slot has nothing
// to do. Subsystems below the world (sound, graphics) are called directly.
#pragma once

#include <string_view>

namespace qr {

/// Something a higher subsystem draws among the instances and tiles of a view,
/// at its depth (larger depths first, as instances are drawn).
struct RDepthDrawer {
    double depth;
    void (*draw)(void* context);
    void* context;
};

struct RWorldHooks {
    /// The start of every step (the network takes what arrived).
    void (*stepStart)() = nullptr;
    /// The particle phase of the step: systems that update themselves.
    void (*stepParticles)() = nullptr;
    /// Appends up to `capacity` drawers for the view being drawn to `out` and
    /// returns how many it wrote, sorted by depth, largest first. The array
    /// stays in place while the view is drawn (a context may point into it).
    /// At equal depths a drawer comes before instances and tiles.
    int (*depthDrawers)(RDepthDrawer* out, int capacity) = nullptr;
    /// A room starts: once its instances and the carried ones are in place,
    /// before any creation event (the built-in effects are cleared here).
    void (*roomStart)() = nullptr;
    /// The game starts (before the cursor is set and the first room starts) and
    /// ends (after the last room ended). False when it failed: it has then
    /// reported a fatal error, and a failed start runs no step.
    bool (*gameStart)() = nullptr;
    bool (*gameEnd)() = nullptr;
    /// After every completed step (the debug window's watches and controls).
    void (*afterStep)() = nullptr;
    /// The main loop starts or resumes, before its next step (the debug window's
    /// commands of step 0).
    void (*loopStart)() = nullptr;
    /// A show_debug_message text (the debug window's messages).
    void (*debugMessage)(std::string_view text) = nullptr;
    /// F1 with the key on: the game information window, until it is closed.
    void (*showGameInfo)() = nullptr;
};

/// The one table; runner/ fills it before the game starts.
RWorldHooks& WorldHooks();

}  // namespace qr
