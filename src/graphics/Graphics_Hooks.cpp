/*
 * Keeps one table of function pointers, created on first use with its slots empty, and reads four
 * of them through wrappers that return 0 until a function is set.
 */
#include "graphics/Graphics_Hooks.h"

namespace qr {

RGraphicsHooks& GraphicsHooks() {
    static RGraphicsHooks hooks;
    return hooks;
}

double HookImageIndex(const CInstance* inst) {
    const auto read = GraphicsHooks().imageIndex;
    return read ? read(inst) : 0;
}

int32_t HookRoomWidth() {
    const auto read = GraphicsHooks().roomWidth;
    return read ? read() : 0;
}

int32_t HookRoomHeight() {
    const auto read = GraphicsHooks().roomHeight;
    return read ? read() : 0;
}

int32_t HookViewCurrent() {
    const auto read = GraphicsHooks().viewCurrent;
    return read ? read() : 0;
}

}  // namespace qr
