// The Miscellaneous family of built-in functions: its binding table.
#include <cstdio>

#include "library/Function_Families.h"
#include "world/Function_World.h"

namespace qr {

namespace {

// One line on standard output, in every mode (the debug window shows it as well
// once it exists).
void ShowDebugMessage(CInstance*, CInstance*, int, RValue* args, RValue&) {
    const std::string_view text = args[0].Str();  // a real has no text: an empty line
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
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
