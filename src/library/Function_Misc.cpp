// The Miscellaneous family of built-in functions: its binding table.
#include <cstdio>

#include "graphics/Graphics_Window.h"
#include "lang/Function_Args.h"
#include "library/Function_Families.h"
#include "platform/Platform_Files.h"
#include "world/Function_World.h"
#include "world/World_Hooks.h"

namespace qr {

namespace {

// One line on standard output, in every mode, and in debug mode on the debug
// window's messages too.
void ShowDebugMessage(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const std::string_view text = ArgText(args[0]);  // a real has no text: an empty line
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (WorldHooks().debugMessage) WorldHooks().debugMessage(text);
}

void WindowHandleFn(CInstance*, CInstance*, int, RValue*, RValue& result) {
    ResultReal(result, double(WindowHandle()));
}

// A priority the system refuses (raising it without the right) leaves the game
// running as it was.
void SetProgramPriority(CInstance*, CInstance*, int, RValue* args, RValue&) {
    files::SetProcessPriority(ArgInt(args[0]));
}

void SetApplicationTitleFn(CInstance*, CInstance*, int, RValue* args, RValue&) {
    SetApplicationTitle(ArgText(args[0]));
}

constexpr RFunctionBinding kBindings[] = {
    {"execute_string", Function_ExecuteString},
    {"execute_file", Function_ExecuteFile},
    {"window_handle", WindowHandleFn},
    {"show_debug_message", ShowDebugMessage},
    {"set_program_priority", SetProgramPriority},
    {"set_application_title", SetApplicationTitleFn},
};

}  // namespace

RBindingTable MiscBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
