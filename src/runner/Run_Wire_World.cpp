// The world's part of the run: built-in variables, the instance world of the
// executor, event names for error headings, compiling the actions of time
// lines and objects, and the main loop.
#include "data/Event_Class.h"
#include "lang/Code_Error.h"
#include "lang/Lang_Hooks.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "world/Action_Main.h"
#include "world/Event_Main.h"
#include "world/Game_Loop.h"
#include "world/Input_State.h"
#include "world/Variable_World.h"
#include "world/World_Instances.h"
#include "world/World_State.h"

namespace qr {

void WireWorld() {
    RegisterWorldVariables();
    InstallInstanceWorld();
    LanguageHooks().eventName = EventName;
    LanguageHooks().inputClear = ClearInput;
    SetActionFunctionResolver(ResolveActionFunction);
    RRunHooks& h = RunHooks();
    h.compileTimeLines = PrepareTimeLineActions;
    h.compileObjects = PrepareObjectActions;
    h.playGame = PlayGame;
    h.gameRunning = [] { return World().gameRunning; };
    h.attachInput = AttachInput;
}

}  // namespace qr
