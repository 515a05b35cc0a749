// The language's part of the run: error windows through the dialogs, the
// built-in constants, and the preparation steps that compile the game's code.
#include <string>
#include <vector>

#include "data/Game_Data.h"
#include "lang/Code_Constant.h"
#include "lang/Code_Error.h"
#include "lang/Lang_Hooks.h"
#include "lang/Script_Main.h"
#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Files.h"
#include "runner/Run_Game.h"
#include "runner/Run_Registration.h"

namespace qr {

namespace {

// Only ERROR_IGNORE becomes Ignore; whatever else the dialog returns counts as Abort.
EErrorChoice ShowErrorWindow(std::string_view text, bool fatal) {
    return TheDialogs().ShowErrorWindow(text, fatal) == ERROR_IGNORE ? EErrorChoice::Ignore
                                                                     : EErrorChoice::Abort;
}

void ShowMessageBox(std::string_view text) {
    TheDialogs().ShowMessage(text);
}

// An empty trigger slot still adds an entry, so entry i of sources belongs to trigger i. With a
// trigger, a gap and a trigger, the last one stays at index 2.
bool PrepareTriggers() {
    std::vector<RTriggerSource> sources;
    for (const auto& t : Game().triggers) {
        RTriggerSource s;
        if (t) {
            s.present = true;
            s.name = t->name;
            s.condition = t->condition;
            s.constantName = t->constantName;
        }
        sources.push_back(std::move(s));
    }
    return CompileTriggers(sources);
}

// A missing script is sent as empty text instead of being skipped, which keeps the positions in
// sources equal to the script indices.
bool CompileGameScripts() {
    std::vector<std::string> sources;
    const auto& scripts = Game().scripts;
    for (int i = 0; i < scripts.Count(); ++i)
        sources.push_back(scripts.Exists(i) ? scripts.Get(i)->code : "");
    return CompileScripts(sources);
}

}  // namespace

// The built-in constants are registered at once, but the game's own constants, triggers and
// scripts are only hooked up here. Game() must hold the loaded data by the time those hooks are
// called.
void WireLanguage() {
    LanguageHooks().errorWindow = ShowErrorWindow;
    LanguageHooks().plainMessage = ShowMessageBox;
    RegisterBuiltinConstants();
    LanguageHooks().pathMapper = files::MapPath;
    RRunHooks& h = RunHooks();
    h.defineConstants = DefineGameConstants;
    h.prepareTriggers = PrepareTriggers;
    h.compileScripts = CompileGameScripts;
}

}  // namespace qr
