// The calls graphics makes up the dependency order, to the world that runs the
// game: one table of plain function pointers, filled by runner/ at start-up.
// An empty slot does nothing and reads 0, as graphics alone (its tests) needs.
#pragma once

#include <cstdint>

namespace qr {

class CInstance;
class CPath;

struct RGraphicsHooks {
    /// Draws the whole frame of the running room; screen_redraw and room
    /// transitions call it.
    void (*redrawRoom)() = nullptr;
    /// The position at t (0..1) along a path's computed shape; draw_path
    /// draws nothing while the slot is empty.
    void (*samplePath)(const CPath& path, double t, double& x, double& y) = nullptr;
    /// The instance's image_index, 0 for no instance (`inst` may be null):
    /// sprites drawn with sub-image -1 read it on every call.
    double (*imageIndex)(const CInstance* inst) = nullptr;
    /// The running room's size and the view being drawn (view_current).
    int32_t (*roomWidth)() = nullptr;
    int32_t (*roomHeight)() = nullptr;
    int32_t (*viewCurrent)() = nullptr;
};

/// The one table; runner/ fills it before the game starts.
RGraphicsHooks& GraphicsHooks();

/// The slots read as graphics reads them: 0 while a slot is empty.
double HookImageIndex(const CInstance* inst);
int32_t HookRoomWidth();
int32_t HookRoomHeight();
int32_t HookViewCurrent();

}  // namespace qr
