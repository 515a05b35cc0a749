// The Miscellaneous family of built-in functions: its binding table.
#include <cstdio>

#include "library/Function_Families.h"
#include "world/Function_World.h"
#include "world/World_Hooks.h"

namespace qr {

namespace {

// One line on standard output, in every mode, and in debug mode on the debug
// window's messages too.
void ShowDebugMessage(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const std::string_view text = args[0].Str();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (WorldHooks().debugMessage) WorldHooks().debugMessage(text);
}

constexpr RFunctionBinding kBindings[] = {
    {"event_inherited", Function_EventInherited},
    {"event_perform", Function_EventPerform},
    {"event_user", Function_EventUser},
    {"event_perform_object", Function_EventPerformObject},
    {"execute_string", Function_ExecuteString},
    {"execute_file", Function_ExecuteFile},
    {"show_debug_message", ShowDebugMessage},
};

}  // namespace

RBindingTable MiscBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
