// The Miscellaneous family of built-in functions: its binding table.
#include <cstdio>

#include "lang/Function_Args.h"
#include "library/Function_Families.h"
#include "world/World_Hooks.h"

namespace qr {

namespace {

// One line on standard output, in every mode, and in debug mode on the debug
// window's messages too.
void ShowDebugMessage(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const std::string_view text = ArgText(args[0]);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (WorldHooks().debugMessage) WorldHooks().debugMessage(text);
}

constexpr RFunctionBinding kBindings[] = {
    {"execute_string", Function_ExecuteString},
    {"execute_file", Function_ExecuteFile},
    {"show_debug_message", ShowDebugMessage},
};

}  // namespace

RBindingTable MiscBindings() {
    return {__FILE__, kBindings};
}

}  // namespace qr
