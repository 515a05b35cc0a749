/*
 * Puts key presses and window-close requests into SDL's event queue, where the normal polling
 * picks them up. A key press is pushed at once, while closes come from a repeating SDL timer that
 * searches the windows by title. One shared record holds the title and the timer's id, so a single
 * title is served at a time.
 */
#include "platform/sdl/Sdl_Script.h"

#include <SDL.h>

namespace qr {

namespace {

struct Closer {
    std::string title;
    SDL_TimerID timer = 0;
};

Closer& TheCloser() {
    static Closer closer;
    return closer;
}

SDL_Scancode ScancodeOf(int32_t vk) {
    if (vk >= 'A' && vk <= 'Z') return SDL_Scancode(SDL_SCANCODE_A + (vk - 'A'));
    // SDL numbers the digit keys 1 to 9 and then 0, so '0' needs its own case.
    if (vk >= '1' && vk <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (vk - '1'));
    if (vk == '0') return SDL_SCANCODE_0;
    if (vk == 13) return SDL_SCANCODE_RETURN;
    if (vk == 27) return SDL_SCANCODE_ESCAPE;
    return SDL_SCANCODE_UNKNOWN;
}

Uint32 CloseTitled(Uint32, void*) {
    for (Uint32 id = 1; id < 256; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (!w || TheCloser().title != SDL_GetWindowTitle(w)) continue;
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = id;
        SDL_PushEvent(&e);
    }
    // SDL takes the returned value as the next delay, and 0 would end the timer.
    return 500;
}

}  // namespace

void PushScriptedKey(int32_t virtualKey, bool alt) {
    SDL_SetModState(alt ? KMOD_LALT : KMOD_NONE);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = ScancodeOf(virtualKey);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    e.key.keysym.mod = Uint16(alt ? KMOD_LALT : KMOD_NONE);
    SDL_PushEvent(&e);
}

void StartScriptedCloses(const std::string& title, uint32_t ms) {
    StopScriptedCloses();
    SDL_InitSubSystem(SDL_INIT_TIMER);
    TheCloser().title = title;
    TheCloser().timer = SDL_AddTimer(ms, CloseTitled, nullptr);
}

void StopScriptedCloses() {
    if (TheCloser().timer) SDL_RemoveTimer(TheCloser().timer);
    TheCloser().timer = 0;
}

}  // namespace qr
