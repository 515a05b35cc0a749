// The debug window's part of the run: shown before a debug-mode game starts.
#include "debug/Debug_Main.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"

namespace qr {

void WireDebug() {
    RunHooks().showDebugWindow = ShowDebugWindow;
}

}  // namespace qr
