// The extension packages' part of the run: their preparation step, their
// functions in the language's lookup, and their initialisation and finalisation
// when the game starts and ends.
#include "lang/Code_Function.h"
#include "lang/Lang_Hooks.h"
#include "library/Extension_Main.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"
#include "world/World_Hooks.h"

namespace qr {

void WireExtensions() {
    RunHooks().prepareExtensions = PrepareExtensions;
    RExtensionHooks language;
    language.find = FindExtensionFunction;
    language.argCount = ExtensionArgumentCount;
    language.call = CallExtension;
    language.code = ExtensionCode;
    language.failed = ExtensionCodeFailed;
    LanguageHooks().extensions = language;
    WorldHooks().gameStart = InitExtensions;
    WorldHooks().gameEnd = FinalizeExtensions;
}

}  // namespace qr
