// The dialogs' part of the run: the game information on F1, and the game
// window presented again while a dialog waits.
#include "graphics/Graphics_D3D.h"
#include "library/Help_Main.h"
#include "platform/Platform_Dialogs.h"
#include "runner/Run_Registration.h"
#include "world/World_Hooks.h"

namespace qr {

void WireDialogs() {
    WorldHooks().showGameInfo = ShowGameInfo;
    SetDialogWaitHook([] {
        if (DeviceExists()) PresentAgain();
    });
}

}  // namespace qr
