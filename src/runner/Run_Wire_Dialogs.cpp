// The dialogs' part of the run: the game information on F1, the game window
// presented again while a dialog waits, dialogs drawn inside it when it is
// full screen, and the system's choosers got ready for a game that calls them.
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Device.h"
#include "lang/Code_Function.h"
#include "library/Help_Main.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Window.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "world/World_Hooks.h"

namespace qr {

namespace {

bool GameWindowFullScreen() {
    return DeviceExists() && TheGameWindow() && TheGameWindow()->FullScreen();
}

// Dialog positions are on the screen; the overlay's are in the client area.
void PresentDialogOverGame(const TBitmap32& frame, int32_t x, int32_t y) {
    const ScreenRect client = TheGameWindow()->ClientRect();
    TheGpu().PresentOverlay(frame.pixels.data(), x - client.x, y - client.y, frame.width,
                            frame.height);
}

// A game whose code calls a chooser has its toolkit started meanwhile: the
// first chooser then opens within its time, and other games pay nothing.
void PrepareChoosersOfGame() {
    for (const char* name : {"get_open_filename", "get_save_filename", "get_directory",
                             "get_directory_alt", "get_color"})
        if (FunctionNamed(name)) return TheDialogs().PrepareChoosers();
}

}  // namespace

void WireDialogs() {
    RunHooks().gameReady = PrepareChoosersOfGame;
    WorldHooks().showGameInfo = ShowGameInfo;
    SetDialogWaitHook([] {
        if (DeviceExists()) PresentAgain();
    });
    SetDialogOverlay(GameWindowFullScreen, PresentDialogOverGame);
}

}  // namespace qr
