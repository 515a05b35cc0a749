// Calls a registered built-in function by name, as the executor would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lang/Code_Error.h"
#include "lang/Code_Function.h"
#include "lang/Lang_Hooks.h"
#include "library/Function_Catalogue.h"

namespace qr::test {

inline int FunctionIndex(std::string_view name) {
    RegisterAllFunctions();
    for (int i = 0; i < FunctionCount(); ++i)
        if (FunctionAt(i).name == name) return i;
    ADD_FAILURE() << "no built-in function " << name;
    return -1;
}

inline RValue Call(std::string_view name, std::vector<RValue> args = {}) {
    const int index = FunctionIndex(name);
    RValue result;
    if (index < 0) return result;
    const int argc = int(args.size());
    args.resize(kMaxArguments);  // the executor's argument array always has 16 slots
    SetCurrentFunctionIndex(index);
    FunctionAt(index).handler(nullptr, nullptr, argc, args.data(), result);
    return result;
}

/// The error window of the tests: every error is ignored, so none ends the game.
inline EErrorChoice IgnoreEveryError(std::string_view, bool) {
    return EErrorChoice::Ignore;
}

/// The message of the error the call reported (without the heading that names
/// the running event), or "" when it reported none.
inline std::string ErrorOf(std::string_view name, std::vector<RValue> args, RValue* out = nullptr) {
    LanguageHooks().errorWindow = IgnoreEveryError;
    ResetErrorState();
    SetLastErrorText("");
    RValue result = Call(name, std::move(args));
    if (out) *out = result;
    const std::string_view text = LastErrorText();
    const size_t heading = text.find("\r\n\r\n");
    return std::string(heading == std::string_view::npos ? text : text.substr(heading + 4));
}

/// A short text for a value in failure messages: reals bare, strings quoted.
inline std::string Show(const RValue& v) {
    return v.IsString() ? "\"" + v.String() + "\"" : std::to_string(v.Real());
}

}  // namespace qr::test
