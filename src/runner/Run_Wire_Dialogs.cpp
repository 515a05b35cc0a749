// The dialogs' part of the run: the game information on F1.
#include "library/Help_Main.h"
#include "runner/Run_Registration.h"
#include "world/World_Hooks.h"

namespace qr {

void WireDialogs() {
    WorldHooks().showGameInfo = ShowGameInfo;
}

}  // namespace qr
